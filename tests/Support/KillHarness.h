#pragma once
// Fork / kill / restart for kill proofs: run a function in a forked child or
// exec a program, SIGKILL it at a chosen moment (once its output shows a
// marker, once a condition holds, or after a delay), reap it, and start the
// same launch again to see what survived. The child's standard output and
// error are captured into Output().
//
// Waits for a marker or a condition end when it comes or when the child
// ends, never at a wall-clock bound: a child that hangs is a fault the test
// run's own time limit reports. Only the random moments of a kill are spans
// of wall-clock time.
//
// fork() copies only the calling thread, so a child that runs a function must
// not need a lock another thread of the parent might hold: fork before the
// test starts threads of its own (servers, transfers), or exec a program.
// Used from one thread of the parent.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// The value of the last complete "<label> <n>" line of `output` (a
// child's report of its progress; a line the kill cut is not complete), or -1.
inline long long LastValue(const std::string& output, const std::string& label) {
    long long last = -1;
    const std::string prefix = label + " ";
    for (std::size_t at = 0; (at = output.find(prefix, at)) != std::string::npos;) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) break;  // cut by the kill
        last = std::stoll(output.substr(at + prefix.size(), end - at - prefix.size()));
        at = end;
    }
    return last;
}

// How a child ended.
struct ChildExit {
    int signal = 0;  // the signal that ended it; 0 when it exited
    int code = -1;   // its exit code when it exited

    bool Killed() const { return signal == SIGKILL; }
    bool Exited(int expected = 0) const { return signal == 0 && code == expected; }
};

// One running child. Going away kills and reaps it if it still runs.
class Child {
public:
    // Runs `body` in a forked child; its return value is the exit code.
    static Child Fork(const std::function<int()>& body) {
        return Launch([&] {
            try {
                return body();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "child failed: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "child failed\n");
            }
            return 127;
        });
    }

    // Runs the program argv[0] (searched on PATH) with the arguments after it.
    static Child Exec(const std::vector<std::string>& argv) {
        return Launch([&] {
            std::vector<char*> args;
            for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            std::fprintf(stderr, "cannot run %s\n", args[0]);
            return 127;
        });
    }

    Child(Child&& other) noexcept
        : _pid(std::exchange(other._pid, -1)),
          _output(std::exchange(other._output, -1)),
          _captured(std::move(other._captured)),
          _ended(other._ended) {}
    Child& operator=(Child&&) = delete;
    ~Child() {
        if (_pid > 0 && !_ended) {
            Kill();
            Wait();
        }
        if (_output >= 0) ::close(_output);
    }

    pid_t Pid() const { return _pid; }
    bool Running() {
        Pump(std::chrono::milliseconds(0));
        return !_ended;
    }
    // What the child wrote to its standard output and error so far.
    const std::string& Output() const { return _captured; }

    // Reads the child's output until it holds `marker`; false when the child
    // ended first.
    bool WaitForOutput(std::string_view marker) {
        return WaitUntil([&] { return _captured.find(marker) != std::string::npos; });
    }
    // Polls `condition` (reading the output meanwhile) every millisecond
    // until it holds; false when the child ended first. The kill moments it
    // chooses are as fine as that.
    bool WaitUntil(const std::function<bool()>& condition) {
        while (!condition()) {
            if (_ended) return condition();
            Pump(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Reads the child's output for `span` of wall-clock time, or until it
    // ended: the random moments of a kill proof.
    void WaitFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        for (auto now = std::chrono::steady_clock::now(); !_ended && now < end; now = std::chrono::steady_clock::now())
            Pump(std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1));
    }

    // SIGKILL now, unless the child already ended.
    void Kill() {
        Pump(std::chrono::milliseconds(0));
        if (!_ended) ::kill(_pid, SIGKILL);
    }
    // Waits for the child to end and reaps it, reading the rest of its output.
    ChildExit Wait() {
        while (!_ended) Pump(std::chrono::milliseconds(10));
        while (Read()) {
        }
        return *_ended;
    }

private:
    template <class Run>
    static Child Launch(Run run) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the child's pipe");
        std::cout.flush();
        std::fflush(nullptr);  // or the child would write the parent's buffered output again
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot fork");
        if (pid == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            ::dup2(pipe[1], STDERR_FILENO);
            const int code = run();
            std::cout.flush();
            std::fflush(nullptr);
            ::_exit(code);  // never back into the test framework
        }
        ::close(pipe[1]);
        ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
        return Child(pid, pipe[0]);
    }

    Child(pid_t pid, int output) : _pid(pid), _output(output) {}

    // Reads what is there; false at the end of the output or when nothing is.
    bool Read() {
        char buffer[4096];
        const ssize_t count = ::read(_output, buffer, sizeof buffer);
        if (count <= 0) return false;
        _captured.append(buffer, static_cast<size_t>(count));
        return true;
    }

    // Reads output for up to `wait`, and notes the child's end.
    void Pump(std::chrono::milliseconds wait) {
        pollfd ready{_output, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) > 0)
            while (Read()) {
            }
        if (_ended) return;
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) != _pid) return;
        _ended = WIFSIGNALED(status) ? ChildExit{WTERMSIG(status), -1} : ChildExit{0, WEXITSTATUS(status)};
    }

    pid_t _pid;
    int _output;
    std::string _captured;
    std::optional<ChildExit> _ended;
};

// One launch, started as often as the proof needs: each Start is a fresh
// child (the restart after a kill), each Kill* a whole run that ends in
// SIGKILL at the chosen moment.
class KillHarness {
public:
    explicit KillHarness(std::function<int()> body) : _body(std::move(body)) {}
    explicit KillHarness(std::vector<std::string> argv) : _argv(std::move(argv)) {}

    Child Start() const { return _body ? Child::Fork(_body) : Child::Exec(_argv); }

    // Kills the run once its output shows `marker`; the child's output is
    // kept in `output` when given. Throws if the child ended before it.
    ChildExit KillAtOutput(std::string_view marker, std::string* output = nullptr) const {
        return KillRun([&](Child& child) { return child.WaitForOutput(marker); }, output);
    }
    // Kills the run once `condition` holds. Throws if the child ended first.
    ChildExit KillWhen(const std::function<bool()>& condition, std::string* output = nullptr) const {
        return KillRun([&](Child& child) { return child.WaitUntil(condition); }, output);
    }
    // Kills the run `delay` after its output first showed `marker`, so the
    // moment does not depend on how long the child takes to start (a
    // sanitizer build starts much slower). Throws if the marker never came.
    ChildExit KillAfterOutput(std::string_view marker, std::chrono::milliseconds delay,
                              std::string* output = nullptr) const {
        return KillRun(
            [&](Child& child) {
                if (!child.WaitForOutput(marker)) return false;
                child.WaitFor(delay);
                return true;
            },
            output);
    }
    // Kills the run `delay` after it started (or reaps it if it ended before).
    ChildExit KillAfter(std::chrono::milliseconds delay, std::string* output = nullptr) const {
        return KillRun(
            [&](Child& child) {
                child.WaitFor(delay);
                return true;
            },
            output);
    }
    // Lets a run go to its end.
    ChildExit RunToEnd(std::string* output = nullptr) const {
        Child child = Start();
        const ChildExit exit = child.Wait();
        if (output) *output = child.Output();
        return exit;
    }

private:
    template <class WaitForMoment>
    ChildExit KillRun(WaitForMoment waitForMoment, std::string* output) const {
        Child child = Start();
        const bool reached = waitForMoment(child);
        child.Kill();
        const ChildExit exit = child.Wait();
        if (output) *output = child.Output();
        if (!reached)
            throw std::runtime_error("the child never reached the moment to kill it; its output:\n" + child.Output());
        return exit;
    }

    std::function<int()> _body;
    std::vector<std::string> _argv;
};

}  // namespace TestSupport
