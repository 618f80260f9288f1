#include "platform/platform.h"

#include <cerrno>
#include <conio.h>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <share.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>
#include <windows.h>

namespace {

bool is_ascii(const char* text)
{
    for (; *text != '\0'; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

std::wstring widen(const char* name)
{
    if (is_ascii(name))
        return std::wstring(name, name + std::strlen(name));
    const int size = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

// A file name as the wide functions take it. A full path of MAX_PATH
// characters or more is only opened in the \\?\ form, which in turn takes
// no relative names, no "." or ".." and no forward slashes: the full path
// that GetFullPathNameW resolves has none of them.
std::wstring windows_path(const char* name)
{
    std::wstring path = widen(name);
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size < MAX_PATH)  // also when it failed (0): the open reports why
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information)
{
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information);
}

HANDLE handle_of(std::FILE* file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// The volume serial number and the file index identify a file on FAT and
// NTFS volumes, whatever name (or hard link) it was opened by.
bool same_identity(const BY_HANDLE_FILE_INFORMATION& first,
                   const BY_HANDLE_FILE_INFORMATION& second)
{
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
           && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

// Only a file on a disk is emptied; a device such as NUL has nothing to
// empty.
bool is_disk_file(std::FILE* file)
{
    return GetFileType(handle_of(file)) == FILE_TYPE_DISK;
}

// Windows refuses to open a directory as a file, with "access denied", and
// a name with characters that no file name may hold (* ? < > | ") as an
// invalid argument: no such file can exist.
int explain_open_error(const char* name, int error)
{
    if (error == EINVAL)
        return ENOENT;
    if (error != EACCES)
        return error;
    const DWORD attributes = GetFileAttributesW(windows_path(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    return error;
}

// A person can press a key only at a console with a window. A process
// started with CREATE_NO_WINDOW has a console without one: no window, or
// (Windows 10 1809, Server 2019) a handle that is no window. Visibility
// tells nothing: the console of Windows Terminal has a window that is never
// visible, and a hidden window can be shown.
bool console_has_window()
{
    const HWND window = GetConsoleWindow();
    if (window == nullptr)
        return false;
    // IsWindow is user32's, loaded only here: the program imports nothing
    // beyond kernel32 and the C library.
    const HMODULE user32 = LoadLibraryW(L"user32.dll");
    const FARPROC found = user32 != nullptr ? GetProcAddress(user32, "IsWindow") : nullptr;
    if (found == nullptr)
        return true;
    const auto is_window =
        reinterpret_cast<BOOL(WINAPI*)(HWND)>(reinterpret_cast<void (*)()>(found));
    return is_window(window) != 0;
}

bool is_console(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

// UTF-8 as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring utf8_to_utf16(std::string_view text)
{
    if (text.empty())
        return std::wstring();
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

// All of `text`, unless the console refuses it: there is nowhere left to
// report that.
void write_to_console(HANDLE console, std::wstring_view text)
{
    while (!text.empty()) {
        const DWORD length = text.size() < 0x4000 ? static_cast<DWORD>(text.size()) : 0x4000;
        DWORD written = 0;
        if (WriteConsoleW(console, text.data(), length, &written, nullptr) == 0 || written == 0)
            return;
        text.remove_prefix(written);
    }
}

}  // namespace

// _getch reads the console's own input buffer through CONIN$, whatever
// standard input is, without echo and without Enter. It skips key releases,
// mouse and focus events and the modifier keys pressed alone; Ctrl-C comes
// as the key 3. Function and cursor keys give 0 or 224 first and their code
// second, and both are read so that nothing of the key is left for the
// shell, nor what is still queued after it. A process without a console
// (started detached, or by a service) has no CONIN$ to open, and one whose
// console has no window has no one at it: the wait ends at once.
void wait_for_key()
{
    HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    if (is_console(console) && console_has_window()) {
        // The prompt went to a file or a pipe; the user at the console
        // would see nothing and wait too.
        if (!is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
            HANDLE screen =
                CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (screen != INVALID_HANDLE_VALUE) {
                write_to_console(screen, utf8_to_utf16(std::string(KEY_WAIT_NOTICE) + "\r\n"));
                CloseHandle(screen);
            }
        }
        const int key = _getch();
        if (key == 0 || key == 0xe0)
            _getch();
        FlushConsoleInputBuffer(console);
    }
    CloseHandle(console);
}

// On a console, UTF-16 for the console's own characters; elsewhere the
// bytes, through the C library's stream in text mode (LF as CR LF).
void write_error_text(std::string_view utf8)
{
    // What the C library still holds for standard error goes first.
    std::fflush(stderr);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!is_console(error)) {
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        return;
    }
    std::wstring text;
    for (const wchar_t c : utf8_to_utf16(utf8)) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    write_to_console(error, text);
}

std::FILE* open_input_file(const char* name, int& error)
{
    const std::wstring path = windows_path(name);
    errno = 0;
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        error = explain_open_error(name, errno_or(ENOENT));
    return file;
}

bool same_file(std::FILE* file, const char* path)
{
    BY_HANDLE_FILE_INFORMATION open_file;
    if (!identify(handle_of(file), open_file))
        return false;
    HANDLE named = CreateFileW(windows_path(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION named_file;
    const bool identified = identify(named, named_file);
    if (named != INVALID_HANDLE_VALUE)
        CloseHandle(named);
    return identified && same_identity(open_file, named_file);
}

bool same_open_file(std::FILE* first, std::FILE* second)
{
    BY_HANDLE_FILE_INFORMATION first_file;
    BY_HANDLE_FILE_INFORMATION second_file;
    return identify(handle_of(first), first_file) && identify(handle_of(second), second_file)
           && same_identity(first_file, second_file);
}

namespace {

// The marks this process holds: one per result file opened, each a handle
// of its folder's mutex, owned until the process ends. Windows releases a
// mutex whose owner ended, however it ended.
std::vector<HANDLE> g_marks;

// The name of the mark of the folder that holds `path`, from the folder's
// identity (whatever path, drive letter or link reaches it); "" when the
// folder cannot be identified. Global: runs in other sessions count too.
std::wstring mark_name(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::wstring();
    std::wstring full(size, L'\0');
    wchar_t* file_part = nullptr;
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), &file_part);
    if (length == 0 || length >= size || file_part == nullptr)
        return std::wstring();
    full.resize(static_cast<std::size_t>(file_part - full.data()));
    HANDLE folder =
        CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information;
    const bool identified = identify(folder, information);
    if (folder != INVALID_HANDLE_VALUE)
        CloseHandle(folder);
    if (!identified)
        return std::wstring();
    wchar_t name[64];
    swprintf(name, std::size(name), L"Global\\fravlin-results-%08lx-%08lx%08lx",
             information.dwVolumeSerialNumber, information.nFileIndexHigh,
             information.nFileIndexLow);
    return name;
}

// Takes the mark of the folder that holds `path`; false when another
// process holds it. A folder without a mark counts as free.
bool take_mark(const std::wstring& path)
{
    const std::wstring name = mark_name(path);
    if (name.empty())
        return true;
    HANDLE mark = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mark == nullptr) {
        // The mark of another user's run: its mutex is not open to others.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    // A mutex is taken again by the thread that owns it, so only another
    // process's run makes the wait time out.
    if (WaitForSingleObject(mark, 0) == WAIT_TIMEOUT) {
        CloseHandle(mark);
        return false;
    }
    g_marks.push_back(mark);
    return true;
}

void give_up_marks()
{
    for (HANDLE mark : g_marks) {
        ReleaseMutex(mark);
        CloseHandle(mark);
    }
    g_marks.clear();
}

}  // namespace

// The share mode is the lock: while the file is open here, others may read
// it but not open it for writing, and another run's open fails with a
// sharing violation. So does the open of a file that another program holds
// without letting others write it; the mark, taken before the open, tells
// the two apart. _wsopen with _O_CREAT and without _O_TRUNC is CreateFileW
// with OPEN_ALWAYS; the C library keeps the system's error in _doserrno and
// gives its errno value.
std::FILE* open_result_stream(const char* name, int& error)
{
    const std::wstring path = windows_path(name);
    const bool mark_free = take_mark(path);
    errno = 0;
    _doserrno = 0;
    const int descriptor = _wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT,
                                   _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        if (_doserrno == ERROR_SHARING_VIOLATION)
            error = mark_free ? RESULT_FILE_IN_USE : RESULT_FILE_LOCKED;
        else
            error = explain_open_error(name, errno_or(EACCES));
        give_up_marks();
        return nullptr;
    }
    // Text mode: lines end in CR LF.
    errno = 0;
    std::FILE* stream = _fdopen(descriptor, "w");
    if (stream == nullptr) {
        error = errno_or(EMFILE);
        _close(descriptor);
        give_up_marks();
    }
    return stream;
}

// A second handle of the file, never closed, keeps the share mode in force
// after the stream is closed, through the key wait to the end of the
// process.
int lock_result_stream(std::FILE* file)
{
    HANDLE kept;
    DuplicateHandle(GetCurrentProcess(), handle_of(file), GetCurrentProcess(), &kept, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return 0;
}

int empty_result_stream(std::FILE* file)
{
    errno = 0;
    if (is_disk_file(file) && _chsize(_fileno(file), 0) != 0)
        return errno_or(EIO);
    return 0;
}

void prepare_process() {}
