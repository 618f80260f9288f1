// The key wait on a pseudo-terminal: the program runs with the terminal as
// its controlling terminal and its output, standard input redirected from a
// file, as when a user pipes the names in.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "terminal_run.h"

namespace {

const char PROMPT[] = "Press any key to exit.";

// One key, not echoed, ends the wait; the terminal is as it was and
// nothing is left in its input.
void expect_one_silent_key_ends_the_wait(TerminalRun& run)
{
    run.screen.clear();
    run.type("q");
    EXPECT_EQ(run.finish(), 0);
    run.wait_for_output("q", 200);
    EXPECT_EQ(run.screen.find('q'), std::string::npos) << "the key was echoed";
    run.expect_settings_restored();
    EXPECT_EQ(run.unread_input(), 0);
}

TEST(KeyWait, WaitsForOneKeyWithoutEchoAndRestoresTheTerminal)
{
    TerminalRun run;
    ASSERT_TRUE(run.wait_for_output(PROMPT));
    ASSERT_TRUE(run.wait_for_key_mode());
    EXPECT_TRUE(run.still_running(300))
        << "the line end after the second name must not end the wait";
    expect_one_silent_key_ends_the_wait(run);
}

TEST(KeyWait, KeysThatSendSeveralBytesAreConsumedWhole)
{
    const struct {
        const char* title;
        const char* bytes;
    } keys[] = {
        {"cursor up", "\x1b[A"},
        {"F5", "\x1b[15~"},
        {"F1 as SS3", "\x1bOP"},
        {"Alt+x", "\x1bx"},
        {"lone Escape", "\x1b"},
        {"e acute in UTF-8", "\xc3\xa9"},
        {"euro sign in UTF-8", "\xe2\x82\xac"},
        {"Ctrl-C counts as a key", "\x03"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.title);
        TerminalRun run;
        ASSERT_TRUE(run.wait_for_output(PROMPT));
        ASSERT_TRUE(run.wait_for_key_mode());
        run.type(key.bytes);
        EXPECT_EQ(run.finish(), 0);
        EXPECT_EQ(run.unread_input(), 0);
        run.expect_settings_restored();
    }
}

// The bytes of one key need not come in one read: a slow line, or a
// terminal that sends them one at a time, splits them. Each piece below is
// typed once the program has read the one before, after a pause: bytes a
// short pause apart still belong to the key being read, and a complete key
// ends the wait at once, so a key typed a moment after it is the shell's.
// Only what was queued with the key is discarded.
TEST(KeyWait, KeyEndsAtItsLastByteHoweverItsBytesArrive)
{
    constexpr int WITHIN_A_KEY_MS = 10;
    constexpr int AFTER_A_KEY_MS = 25;
    constexpr int AFTER_A_LONE_ESCAPE_MS = 200;
    const struct {
        const char* title;
        int pause_ms;
        std::vector<std::string> pieces;
        int left_for_the_shell;
    } cases[] = {
        {"e acute, byte by byte", WITHIN_A_KEY_MS, {"\xc3", "\xa9"}, 0},
        {"euro sign, byte by byte", WITHIN_A_KEY_MS, {"\xe2", "\x82", "\xac"}, 0},
        {"Devanagari ka, lead byte E0", WITHIN_A_KEY_MS, {"\xe0", "\xa4", "\x95"}, 0},
        {"grinning face, four bytes", WITHIN_A_KEY_MS, {"\xf0", "\x9f", "\x98", "\x80"}, 0},
        {"cursor up, byte by byte", WITHIN_A_KEY_MS, {"\x1b", "[", "A"}, 0},
        {"F1 as SS3, byte by byte", WITHIN_A_KEY_MS, {"\x1b", "O", "P"}, 0},
        {"Ctrl+F5: digits and ';' do not end it",
         WITHIN_A_KEY_MS,
         {"\x1b", "[", "1", "5", ";", "5", "~"},
         0},
        {"Alt+x, byte by byte", WITHIN_A_KEY_MS, {"\x1b", "x"}, 0},
        {"plain key, then x", AFTER_A_KEY_MS, {"q", "x"}, 1},
        {"e acute, then x", AFTER_A_KEY_MS, {"\xc3\xa9", "x"}, 1},
        {"euro sign, then x", AFTER_A_KEY_MS, {"\xe2\x82\xac", "x"}, 1},
        {"grinning face, then x", AFTER_A_KEY_MS, {"\xf0\x9f\x98\x80", "x"}, 1},
        {"cursor up, then x", AFTER_A_KEY_MS, {"\x1b[A", "x"}, 1},
        {"F5 ends at '~', the last final byte", AFTER_A_KEY_MS, {"\x1b[15~", "x"}, 1},
        {"ESC [ @ ends at '@', the first final byte", AFTER_A_KEY_MS, {"\x1b[@", "x"}, 1},
        {"F1 as SS3, then x", AFTER_A_KEY_MS, {"\x1bOP", "x"}, 1},
        {"Alt+x, then y", AFTER_A_KEY_MS, {"\x1bx", "y"}, 1},
        {"lone Escape, then x", AFTER_A_LONE_ESCAPE_MS, {"\x1b", "x"}, 1},
        {"cursor up with x queued after it", 0, {"\x1b[Ax"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TerminalRun run;
        ASSERT_TRUE(run.wait_for_output(PROMPT));
        ASSERT_TRUE(run.wait_for_key_mode());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(run.wait_for_input_read());
                usleep(useconds_t(c.pause_ms) * 1000);
            }
            run.type(c.pieces[i]);
        }
        EXPECT_EQ(run.finish(), 0);
        EXPECT_EQ(run.unread_input(), c.left_for_the_shell);
        run.expect_settings_restored();
    }
}

// The prompt is printed to standard output; where that is a file, the
// terminal gets a line of its own, so that the wait is seen. Where it is
// the terminal, nothing is added.
TEST(KeyWait, NoticeOnTheTerminalOnlyWhenOutputGoesElsewhere)
{
    const std::string notice = std::string(KEY_WAIT_NOTICE) + "\r\n";
    for (bool output_to_file : {true, false}) {
        SCOPED_TRACE(output_to_file ? "output to a file" : "output to the terminal");
        TerminalSetup setup;
        setup.output_to_file = output_to_file;
        TerminalRun run(setup);
        ASSERT_TRUE(run.wait_for_output(output_to_file ? notice : PROMPT));
        ASSERT_TRUE(run.wait_for_key_mode());
        EXPECT_TRUE(run.still_running(200));
        run.type("q");
        EXPECT_EQ(run.finish(), 0);
        run.wait_for_output("the rest", 200);
        if (output_to_file) {
            EXPECT_EQ(run.screen, notice);
            const std::string output = read_file(run.dir / "stdout");
            EXPECT_TRUE(output.ends_with("\n Press any key to exit.\n\n")) << output;
            EXPECT_EQ(output.find(KEY_WAIT_NOTICE), std::string::npos);
        } else {
            EXPECT_EQ(run.screen.find(KEY_WAIT_NOTICE), std::string::npos) << run.screen;
        }
    }
}

TEST(KeyWait, KeyTypedAheadEndsTheWaitAtOnce)
{
    TerminalRun run("k");
    ASSERT_TRUE(run.wait_for_output(PROMPT));
    EXPECT_EQ(run.finish(2), 0);
    run.expect_settings_restored();
}

TEST(KeyWait, TerminationSignalsRestoreTheTerminal)
{
    const int signals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGALRM,  SIGUSR1,
                           SIGUSR2, SIGPIPE, SIGPOLL, SIGVTALRM, SIGPROF,  SIGXCPU,
                           SIGSYS,  SIGABRT, SIGSEGV, SIGPWR,    SIGRTMIN, SIGRTMAX};
    for (int signal_number : signals) {
        SCOPED_TRACE(strsignal(signal_number));
        TerminalRun run;
        ASSERT_TRUE(run.wait_for_output(PROMPT));
        ASSERT_TRUE(run.wait_for_key_mode());
        kill(run.pid, signal_number);
        EXPECT_EQ(run.finish(), 128 + signal_number);
        run.expect_settings_restored();
    }
}

// Ctrl-Z (and a read or a change of the terminal from the background)
// stops the program with the terminal as it was; after fg one key, not
// echoed, still ends the wait.
TEST(KeyWait, StoppedAndContinuedItWaitsForOneKeyAgain)
{
    for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signal_number));
        TerminalSetup setup;
        setup.as_job = true;
        TerminalRun run(setup);
        ASSERT_TRUE(run.wait_for_output(PROMPT));
        ASSERT_TRUE(run.wait_for_key_mode());
        kill(run.program(), signal_number);
        ASSERT_TRUE(run.wait_for_stopped(true));
        run.expect_settings_restored();
        kill(run.program(), SIGCONT);
        ASSERT_TRUE(run.wait_for_stopped(false));
        ASSERT_TRUE(run.wait_for_key_mode());
        expect_one_silent_key_ends_the_wait(run);
    }
}

// A second name typed while the first one was refused goes nowhere: its
// first key ends the wait and the rest is not left for the shell.
TEST(KeyWait, TypedAheadAfterARefusedNameIsDiscarded)
{
    TerminalSetup setup;
    setup.names = std::nullopt;
    TerminalRun run(setup);
    ASSERT_TRUE(run.wait_for_output("Enter the name of the response file."));
    ASSERT_TRUE(run.wait_for_key_mode());
    run.type("typo.txt\re.txt\r");
    EXPECT_TRUE(run.wait_for_output(PROMPT));
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.unread_input(), 0);
    run.expect_settings_restored();
}

TEST(KeyWait, RefusedRunAlsoWaitsForAKey)
{
    TerminalRun run("", "missing.txt\n");
    ASSERT_TRUE(run.wait_for_output(PROMPT));
    ASSERT_TRUE(run.wait_for_key_mode());
    EXPECT_TRUE(run.still_running(200));
    run.type(" ");
    EXPECT_EQ(run.finish(), 1);
    run.expect_settings_restored();
}

}  // namespace
