/*
 * Runs the built program on a pseudo-terminal and lets a test drive and watch it. The constructor
 * writes the input files into the scratch folder, opens the terminal pair and queues any
 * typed-ahead keys. It then forks a child that takes the terminal as its controlling terminal,
 * sets its standard streams and starts the program; for a job, an extra waiting process sits in
 * between. The test types through the master side, gathers output into `screen`, and reads
 * terminal settings, the input queue and /proc state through the slave side it keeps open. finish
 * reaps the child and sets pid to -1, so the destructor waits only when finish was not called.
 */
#include "terminal_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

TerminalRun::TerminalRun(const TerminalSetup& setup)
{
    // Written before setup.files, so an entry named r.txt or e.txt there is written after them.
    write_file(dir / "r.txt", RESPONSE_RECORDS);
    write_file(dir / "e.txt", EXCITATION_RECORDS);
    for (const auto& [name, content] : setup.files) {
        // A name with folders, such as "sub/x.txt", gets "sub" made first; a plain name's parent
        // is the scratch folder itself.
        fs::create_directories((dir / name).parent_path());
        write_file(dir / name, content);
    }
    if (setup.names)
        write_file(dir / "names", *setup.names);
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Taken before the program runs; it is the baseline that expect_settings_restored compares
    // with.
    tcgetattr(slave, &initial);
    // Typed before the fork, so the bytes already wait in the input queue when the program first
    // reads.
    if (!setup.typed_ahead.empty())
        type(setup.typed_ahead);
    pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, which TIOCSCTTY needs before it can make the
        // slave one.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        // Signals that dump core dump nothing.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // The child acts as the shell: it forks the job, puts it in the foreground and exits with
        // its status. A job killed by a signal gives 128 plus the signal number, so SIGINT (2)
        // gives 130.
        if (setup.as_job) {
            const pid_t job = fork();
            if (job > 0) {
                // Shell and job both set the group and the foreground, so whichever runs first,
                // the job is not left outside them.
                setpgid(job, job);
                tcsetpgrp(slave, job);
                int status = 0;
                while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
                }
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
            setpgid(0, 0);
            // tcsetpgrp from a group not yet in the foreground raises SIGTTOU, which would stop
            // the job; the signal is ignored for that call only, and the program starts with
            // default handling.
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(slave, getpid());
            signal(SIGTTOU, SIG_DFL);
        }
        // Exit code 125 here and 127 after a failed exec tell the two failures apart.
        if (chdir(dir.path.c_str()) != 0)
            _exit(125);
        // The line editor reads the terminal type and the user's ~/.editrc;
        // both are fixed so that the keys mean the same everywhere.
        setenv("TERM", "xterm", 1);
        setenv("HOME", dir.path.c_str(), 1);
        unsetenv("EDITRC");
        if (!setup.locale.empty())
            setenv("LC_ALL", setup.locale.c_str(), 1);
        // The relative names "names" and "stdout" resolve in the scratch folder only because chdir
        // ran first.
        dup2(setup.names ? open("names", O_RDONLY) : slave, 0);
        dup2(setup.output_to_file ? open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600) : slave, 1);
        dup2(slave, 2);
        close(master);
#ifdef FRAVLIN_EMULATOR_ARGV
        // A Windows build, through Wine: the terminal becomes its console.
        const char* const argv[] = {FRAVLIN_EMULATOR_ARGV, FRAVLIN_EXE, nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
#else
        execl(FRAVLIN_EXE, "fravlin", static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
}

namespace {

TerminalSetup names_from_file(const std::string& typed_ahead, const std::string& names)
{
    TerminalSetup setup;
    setup.typed_ahead = typed_ahead;
    setup.names = names;
    return setup;
}

}  // namespace

TerminalRun::TerminalRun(const std::string& typed_ahead, const std::string& names)
    : TerminalRun(names_from_file(typed_ahead, names))
{
}

TerminalRun::~TerminalRun()
{
    // pid is -1 after finish, so a finished run is not waited for twice.
    if (pid > 0)
        wait_for_exit(pid, 0);
    close(master);
    close(slave);
}

void TerminalRun::type(const std::string& keys)
{
    // A single write to the master side; a short write fails the test, and ASSERT returns from
    // this function at once.
    ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
}

bool TerminalRun::wait_for_output(const std::string& text, int timeout_ms)
{
    // Each turn counts as 10 ms whether data came or not. The whole screen is searched, so text
    // gathered by an earlier call matches at once.
    for (int waited = 0; screen.find(text) == std::string::npos && waited < timeout_ms;
         waited += 10) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 10) == 1) {
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0)
                screen.append(buffer, size_t(got));
        }
    }
    return screen.find(text) != std::string::npos;
}

bool TerminalRun::wait_for_key_mode(int timeout_ms)
{
    termios now{};
    for (int waited = 0; waited < timeout_ms; waited += 5) {
        // ICANON cleared on the slave means the program has switched to single keys; the check
        // repeats every 5 ms.
        if (tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0)
            return true;
        usleep(5000);
    }
    return false;
}

bool TerminalRun::still_running(int for_ms)
{
    usleep(useconds_t(for_ms) * 1000);
    // WNOHANG returns 0 while the child lives; for a job, the process checked is the waiting shell
    // process.
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

int TerminalRun::finish(double seconds)
{
    int status = wait_for_exit(pid, seconds);
    pid = -1;
    return status;
}

pid_t TerminalRun::program() const
{
    // Returns the terminal's foreground group. Without a job that is the child's own group after
    // setsid; for a job it is the job's group, whose id is the job's pid through setpgid(job,
    // job).
    return tcgetpgrp(master);
}

bool TerminalRun::wait_for_stopped(bool stopped, int timeout_ms) const
{
    const std::string stat = "/proc/" + std::to_string(program()) + "/stat";
    for (int waited = 0; waited < timeout_ms; waited += 5) {
        // The state follows the name in parentheses.
        const std::string status = read_file(stat);
        // In "1234 (fravlin) T ..." the state sits two past the last ')'; searching from the end
        // allows a ')' inside the name.
        const std::size_t name_end = status.rfind(')');
        if (name_end != std::string::npos && name_end + 2 < status.size()
            && (status[name_end + 2] == 'T') == stopped)
            return true;
        usleep(5000);
    }
    return false;
}

namespace {

int queued_input(int terminal)
{
    // The terminal moves typed bytes to its input queue in the background;
    // a poll waits until it has moved them.
    pollfd ready{terminal, POLLIN, 0};
    poll(&ready, 1, 0);
    int queued = -1;
    ioctl(terminal, FIONREAD, &queued);
    return queued;
}

}  // namespace

bool TerminalRun::wait_for_input_read(int timeout_ms) const
{
    // The timeout is turned into microseconds and checked every 100 µs; a count of -1 from a
    // failed ioctl never reads as empty.
    for (int waited_us = 0; waited_us < timeout_ms * 1000; waited_us += 100) {
        if (queued_input(slave) == 0)
            return true;
        usleep(100);
    }
    return false;
}

int TerminalRun::unread_input() const
{
    // With line editing on, as the program leaves it, the count leaves out
    // a line not yet ended; without it every byte counts.
    termios now{};
    if (tcgetattr(slave, &now) != 0 || (now.c_lflag & ICANON) == 0)
        return queued_input(slave);
    // With ICANON briefly cleared, FIONREAD counts an unended line: "ab" without Enter counts 0
    // with line editing and 2 without. The program's settings are put back right after.
    termios single_keys = now;
    single_keys.c_lflag &= static_cast<tcflag_t>(~ICANON);
    tcsetattr(slave, TCSANOW, &single_keys);
    const int queued = queued_input(slave);
    tcsetattr(slave, TCSANOW, &now);
    return queued;
}

void TerminalRun::expect_settings_restored() const
{
    termios now{};
    tcgetattr(slave, &now);
    // Only local modes, input modes and VMIN are compared.
    EXPECT_EQ(now.c_lflag, initial.c_lflag);
    EXPECT_EQ(now.c_iflag, initial.c_iflag);
    EXPECT_EQ(now.c_cc[VMIN], initial.c_cc[VMIN]);
}
