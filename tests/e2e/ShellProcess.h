#pragma once
// The shell executable as a child process whose output (stdout and stderr
// together) the test reads while it runs, so that it can wait for a line,
// signal the process and see how it ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

class ShellProcess {
public:
    explicit ShellProcess(const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(SHELL_APP)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(SHELL_APP, argv.data());
            _exit(127);
        }
        close(fds[1]);
        _out = fds[0];
    }
    ~ShellProcess() {
        if (_pid > 0 && !_ended) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) close(_out);
    }
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;

    // Reads until the output contains `text`; false at the end of the output
    // or after `timeout`.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (_output.find(text) == std::string::npos)
            if (!ReadSome(deadline)) return false;
        return true;
    }

    void Signal(int signal) { kill(_pid, signal); }

    // Reads to the end of the output and answers the exit code; -1 when the
    // process ended by a signal, or did not end within `timeout` (it is then
    // killed).
    int Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (ReadSome(deadline)) {
        }
        if (!_eof) kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _ended = true;
        return _eof && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Output() const { return _output; }

private:
    // False at the end of the output or at the deadline.
    bool ReadSome(std::chrono::steady_clock::time_point deadline) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (_out < 0 || _eof || left.count() <= 0) return false;
        pollfd fd{_out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) {
            _eof = true;
            return false;
        }
        _output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    bool _ended = false;
    bool _eof = false;
    std::string _output;
};
