#pragma once
// The shell executable as a child process (TestSupport::Child) whose output,
// stdout and stderr together, the test reads while it runs, so that it can
// wait for a line, signal the process and see how it ends. The shell runs in
// real time, as on a device; the waits end when what they wait for comes or
// the process ends, never at a wall-clock bound (a hang is the test run's
// time limit to report).
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/Support/KillHarness.h"

class ShellProcess {
public:
    explicit ShellProcess(const std::vector<std::string>& arguments) : _child(Start(arguments)) {}

    // Reads until the output contains `text`; false when the process ended first.
    bool WaitFor(const std::string& text) { return _child.WaitForOutput(text); }
    // Reads the output meanwhile until `condition` holds; false when the process ended first.
    bool WaitUntil(const std::function<bool()>& condition) { return _child.WaitUntil(condition); }

    void Signal(int signal) { ::kill(_child.Pid(), signal); }

    // Reads to the end of the output and answers the exit code; -1 when the
    // process ended by a signal.
    int Wait() {
        const TestSupport::ChildExit exit = _child.Wait();
        return exit.signal == 0 ? exit.code : -1;
    }

    const std::string& Output() const { return _child.Output(); }

private:
    static TestSupport::Child Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{SHELL_APP};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return TestSupport::Child::Exec(argv);
    }

    TestSupport::Child _child;
};
