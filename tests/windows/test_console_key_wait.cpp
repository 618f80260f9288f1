// fravlin.exe under Wine on a pseudo-terminal as its standard input. Wine
// makes the terminal the program's console, with a window that is never
// visible, as the consoles of Windows Terminal have: someone is at it, so
// the program waits for a key. Where standard output goes to a file, the
// console is told of the wait.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "terminal_run.h"

namespace {

// The letters Wine's console draws, without the escape sequences that
// place them and without blanks, which it may draw as cursor moves.
std::string drawn(const std::string& screen)
{
    std::string letters;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            for (i += 2; i < screen.size() && !(screen[i] >= 0x40 && screen[i] <= 0x7e); ++i) {
            }
        } else if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == ']') {
            for (i += 2; i < screen.size() && screen[i] != '\a'; ++i) {
            }
        } else if (static_cast<unsigned char>(screen[i]) > ' ' && screen[i] != '\x7f') {
            letters += screen[i];
        }
    }
    return letters;
}

std::string without_blanks(const std::string& text)
{
    std::string letters;
    for (char c : text)
        if (c != ' ')
            letters += c;
    return letters;
}

bool wait_for_drawn(TerminalRun& run, const std::string& text, int timeout_ms)
{
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        if (drawn(run.screen).find(without_blanks(text)) != std::string::npos)
            return true;
        run.wait_for_output("\x01", 100);
    }
    return false;
}

TEST(ConsoleKeyWait, ConsoleWithAnInvisibleWindowWaitsForAKey)
{
    const std::string notice = without_blanks(KEY_WAIT_NOTICE);
    for (bool output_to_file : {false, true}) {
        SCOPED_TRACE(output_to_file ? "output to a file" : "output to the console");
        TerminalSetup setup;
        setup.names = std::nullopt;
        setup.output_to_file = output_to_file;
        TerminalRun run(setup);
        // Wine's console takes the terminal, keys unbuffered, and then
        // reads the names as a line.
        ASSERT_TRUE(run.wait_for_key_mode(60000));
        run.type("r.txt e.txt\r");
        ASSERT_TRUE(
            wait_for_drawn(run, output_to_file ? KEY_WAIT_NOTICE : "Press any key to exit.", 60000))
            << run.screen;
        EXPECT_TRUE(run.still_running(1500)) << "it did not wait for a key";
        run.type("q");
        EXPECT_EQ(run.finish(60), 0);
        if (output_to_file) {
            const std::string output = read_file(run.dir / "stdout");
            EXPECT_TRUE(output.ends_with("\r\n Press any key to exit.\r\n\r\n")) << output;
            EXPECT_EQ(output.find(KEY_WAIT_NOTICE), std::string::npos);
        } else {
            EXPECT_EQ(drawn(run.screen).find(notice), std::string::npos) << run.screen;
        }
    }
}

}  // namespace
