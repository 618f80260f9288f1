// A second process for the Windows tests (test_processes.cpp), for what one
// process cannot show about itself:
//   test_helper console
//     prints "console C window W is_window I": whether it has a console to
//     read a key from, whether GetConsoleWindow gives a handle, and whether
//     IsWindow takes it (-1 without a handle);
//   test_helper hold run|program PATH [run|program PATH...]
//     holds each file as a fravlin run holds its results (run) or as Excel
//     holds a file it shows, open for writing with others allowed to read
//     only (program); prints "held" and keeps them until standard input
//     ends;
//   test_helper error-text
//     writes standard input, UTF-8, to standard error through
//     write_error_text with standard error on its console (code page 437),
//     and prints the console's lines, trailing blanks cut, in UTF-8.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

#include "platform/platform.h"

namespace {

std::string read_standard_input()
{
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        text.append(buffer, got);
    return text;
}

std::string to_utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

int report_console()
{
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode;
    const bool console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) != 0;
    const HWND window = GetConsoleWindow();
    std::printf("console %d window %d is_window %d\n", console ? 1 : 0, window != nullptr ? 1 : 0,
                window != nullptr ? (IsWindow(window) != 0 ? 1 : 0) : -1);
    return 0;
}

int hold(int count, char** arguments)
{
    for (int i = 0; i + 1 < count; i += 2) {
        const char* path = arguments[i + 1];
        if (std::strcmp(arguments[i], "run") == 0) {
            int error = 0;
            std::FILE* file = open_result_stream(path, error);
            if (file == nullptr || lock_result_stream(file) != 0) {
                std::printf("%s: error %d\n", path, error);
                return 1;
            }
        } else {
            const std::wstring name(path, path + std::strlen(path));
            HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                std::printf("%s: system error %lu\n", path, GetLastError());
                return 1;
            }
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    read_standard_input();
    return 0;
}

int show_error_text()
{
    const std::string text = read_standard_input();
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        std::printf("no console\n");
        return 1;
    }
    SetConsoleOutputCP(437);
    SetStdHandle(STD_ERROR_HANDLE, screen);
    write_error_text(text);
    CONSOLE_SCREEN_BUFFER_INFO screen_info;
    GetConsoleScreenBufferInfo(screen, &screen_info);
    const SHORT width = screen_info.dwSize.X;
    for (SHORT row = 0; row <= screen_info.dwCursorPosition.Y; ++row) {
        std::wstring cells(static_cast<std::size_t>(width), L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(width), COORD{0, row},
                                    &got);
        cells.resize(got);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        std::printf("%s\n", to_utf8(cells).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "console") == 0)
        return report_console();
    if (argc >= 2 && std::strcmp(argv[1], "hold") == 0)
        return hold(argc - 2, argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "error-text") == 0)
        return show_error_text();
    std::fprintf(stderr, "usage: test_helper console | hold run|program PATH... | error-text\n");
    return 2;
}
