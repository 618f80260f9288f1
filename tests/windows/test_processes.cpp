// What takes a second process to show: fravlin.exe started as a script
// starts a program that no one watches, result files held by another run
// or by another program, and standard error on a console. The second
// process is fravlin.exe itself or test_helper.exe (test_helper.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The build names its programs by Unix paths; Wine's kernel32 names them
// for Windows, whatever the current drive.
std::wstring built_program(const char* path)
{
    using ToWindows = WCHAR*(CDECL*)(LPCSTR);
    const FARPROC found =
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    if (found == nullptr)
        return fs::path(path).wstring();
    WCHAR* name = reinterpret_cast<ToWindows>(reinterpret_cast<void (*)()>(found))(path);
    if (name == nullptr)
        return fs::path(path).wstring();
    const std::wstring windows_name = name;
    HeapFree(GetProcessHeap(), 0, name);
    return windows_name;
}

const std::wstring FRAVLIN = built_program(FRAVLIN_EXE);
const std::wstring HELPER = built_program(TEST_HELPER_EXE);

// How long a program that needs no key may take to end.
constexpr DWORD ENDS_WITHIN_MS = 30000;

// A fresh folder under the temporary folder, removed at the end.
struct Folder {
    fs::path path;

    Folder()
    {
        static int count = 0;
        path = fs::temp_directory_path()
               / ("fravlin-processes-" + std::to_string(GetCurrentProcessId()) + "-"
                  + std::to_string(++count));
        fs::create_directories(path);
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path operator/(const char* name) const { return path / name; }
};

void write_file(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A program started with pipes as standard input and output; standard
// error goes to the output too. Ended and waited for at the end.
struct Child {
    HANDLE process = nullptr;
    HANDLE input = nullptr;
    HANDLE output = nullptr;

    Child(const std::wstring& program, const std::wstring& arguments, DWORD flags,
          const fs::path& folder)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE child_input = nullptr;
        HANDLE child_output = nullptr;
        if (!CreatePipe(&child_input, &input, &inherited, 0)
            || !CreatePipe(&output, &child_output, &inherited, 0))
            return;
        SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_input;
        startup.hStdOutput = child_output;
        startup.hStdError = child_output;
        std::wstring command = L"\"" + program + L"\" " + arguments;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                           folder.wstring().c_str(), &startup, &started)) {
            process = started.hProcess;
            CloseHandle(started.hThread);
        }
        CloseHandle(child_input);
        CloseHandle(child_output);
    }
    ~Child()
    {
        end_input();
        if (process != nullptr) {
            if (WaitForSingleObject(process, ENDS_WITHIN_MS) != WAIT_OBJECT_0)
                TerminateProcess(process, 255);
            CloseHandle(process);
        }
        CloseHandle(output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void type(const std::string& text)
    {
        DWORD written = 0;
        WriteFile(input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    void end_input()
    {
        if (input != nullptr)
            CloseHandle(input);
        input = nullptr;
    }
    // What the program writes up to the end of a line or of its output.
    std::string read_line()
    {
        std::string line;
        char c;
        DWORD got = 0;
        while (line.find('\n') == std::string::npos && ReadFile(output, &c, 1, &got, nullptr)
               && got == 1)
            line += c;
        return line;
    }
    std::string read_all()
    {
        std::string text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }
    // The exit status, or -1 when the program has not ended in time (it is
    // ended then).
    long finish(DWORD within_ms = ENDS_WITHIN_MS)
    {
        end_input();
        if (WaitForSingleObject(process, within_ms) != WAIT_OBJECT_0) {
            TerminateProcess(process, 255);
            return -1;
        }
        DWORD status = 0;
        GetExitCodeProcess(process, &status);
        return static_cast<long>(status);
    }
};

const char RESPONSE_RECORDS[] = "10 1 0\n20 0 1\n";
const char EXCITATION_RECORDS[] = "10 1 0\n20 1 0\n";
const char R_OVER_E[] =
    "   1.00000e+01     1.0000e+00     0.0000e+00 \r\n"
    "   2.00000e+01     0.0000e+00     1.0000e+00 \r\n";

// Scripts start a program that no one watches with CREATE_NO_WINDOW (.NET's
// CreateNoWindow, Python's subprocess.CREATE_NO_WINDOW): its console has no
// window. Without a console at all (DETACHED_PROCESS) no key is asked for
// either. Either way the run ends at once, with its status.
TEST(Unattended, RunEndsWithoutAKeyWithItsStatus)
{
    const struct {
        const char* title;
        DWORD flags;
        const char* names;
        long status;
    } cases[] = {
        {"CREATE_NO_WINDOW", CREATE_NO_WINDOW, "r.txt e.txt\n", 0},
        {"CREATE_NO_WINDOW, a name that cannot be opened", CREATE_NO_WINDOW, "missing.txt\n", 1},
        {"DETACHED_PROCESS", DETACHED_PROCESS, "r.txt e.txt\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Folder folder;
        write_file(folder / "r.txt", RESPONSE_RECORDS);
        write_file(folder / "e.txt", EXCITATION_RECORDS);
        Child run(FRAVLIN, L"", c.flags, folder.path);
        ASSERT_NE(run.process, nullptr) << "fravlin.exe did not start";
        run.type(c.names);
        EXPECT_EQ(run.finish(), c.status) << "-1: it waited for a key";
        const std::string output = run.read_all();
        EXPECT_NE(output.find(" Press any key to exit.\r\n\r\n"), std::string::npos) << output;
        EXPECT_EQ(output.find(KEY_WAIT_NOTICE), std::string::npos) << output;
        if (c.status == 0) {
            EXPECT_EQ(read_file(folder / "complex.out"), R_OVER_E);
        }
    }
}

// The test above needs a console without a window: Wine gives one to a
// program started with CREATE_NO_WINDOW, with no window handle at all
// (Windows 10 1809 gives a handle that is no window).
TEST(Unattended, CreateNoWindowGivesAConsoleWithoutAWindow)
{
    Folder folder;
    Child probe(HELPER, L"console", CREATE_NO_WINDOW, folder.path);
    ASSERT_NE(probe.process, nullptr);
    const std::string seen = probe.read_line();
    std::printf("test_helper started with CREATE_NO_WINDOW: %s", seen.c_str());
    const bool windowless = seen.starts_with("console 1 window 0 ")
                            || seen.starts_with("console 1 window 1 is_window 0");
    EXPECT_TRUE(windowless) << seen;
    EXPECT_EQ(probe.finish(), 0);
}

// A sharing violation at a result file: another run holds it when another
// process holds the mark of its folder, another program (Excel) otherwise.
// The helpers hold their files until they are told to end.
TEST(ResultMarks, SharingViolationNamesWhatHoldsTheFile)
{
    struct Hold {
        const char* how;     // "run" or "program"
        const char* folder;  // "." for this folder, else a folder beside it
        const char* name;
    };
    const struct {
        const char* title;
        std::vector<Hold> holds;
        bool ended_before;  // the holders end before complex.out is opened
        int error;
    } cases[] = {
        {"another run holds complex.out", {{"run", ".", "complex.out"}}, false, RESULT_FILE_LOCKED},
        {"another run holds it, named by another path",
         {{"run", ".", "sub\\..\\complex.out"}},
         false,
         RESULT_FILE_LOCKED},
        {"a program holds complex.out",
         {{"program", ".", "complex.out"}},
         false,
         RESULT_FILE_IN_USE},
        {"a program holds complex.out, a run holds another folder",
         {{"program", ".", "complex.out"}, {"run", "other", "complex.out"}},
         false,
         RESULT_FILE_IN_USE},
        {"a program holds complex.out, a run that held it ended",
         {{"run", ".", "complex.out"}},
         true,
         RESULT_FILE_IN_USE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Folder folder;
        fs::create_directories(folder / "sub");
        fs::create_directories(folder / "other");
        std::wstring arguments = L"hold";
        for (const Hold& hold : c.holds)
            arguments += L" " + fs::path(hold.how).wstring() + L" \""
                         + (folder.path / hold.folder / hold.name).wstring() + L"\"";
        {
            Child holder(HELPER, arguments, 0, folder.path);
            ASSERT_NE(holder.process, nullptr);
            ASSERT_EQ(holder.read_line(), "held\r\n");
            std::unique_ptr<Child> program;
            if (c.ended_before) {
                // The run ends without giving up its mark (Windows releases
                // it), and then a program takes the file.
                EXPECT_EQ(holder.finish(), 0);
                program =
                    std::make_unique<Child>(HELPER, L"hold program complex.out", 0, folder.path);
                ASSERT_EQ(program->read_line(), "held\r\n");
            }
            int error = 0;
            EXPECT_EQ(open_result_stream((folder / "complex.out").string().c_str(), error),
                      nullptr);
            EXPECT_EQ(error, c.error);
        }
        // Once the holders have ended, the file is free. (Asked of another
        // process: this one would keep the folder's mark, and a folder made
        // next may get the same identity.)
        Child next_run(HELPER, L"hold run complex.out", 0, folder.path);
        EXPECT_EQ(next_run.read_line(), "held\r\n");
    }
}

// Standard error on a console is written in UTF-16: characters that code
// page 437 has not show as they are, and each line starts at the left.
TEST(ErrorText, ConsoleShowsEveryCharacter)
{
    const struct {
        const char* title;
        const char* text;
        const char* lines;
    } cases[] = {
        {"a name outside code page 437",
         "fravlin: r\xc3\xa9ponse \xc5\x99 \xe2\x82\xac \xd0\xb6.txt: No such file or directory\n",
         "fravlin: r\xc3\xa9ponse \xc5\x99 \xe2\x82\xac \xd0\xb6.txt: No such file or directory\r\n"
         "\r\n"},
        {"two lines", "fravlin: one\nfravlin: two\n", "fravlin: one\r\nfravlin: two\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Folder folder;
        Child shown(HELPER, L"error-text", CREATE_NO_WINDOW, folder.path);
        ASSERT_NE(shown.process, nullptr);
        shown.type(c.text);
        shown.end_input();
        EXPECT_EQ(shown.read_all(), c.lines);
        EXPECT_EQ(shown.finish(), 0);
    }
}

}  // namespace
