#pragma once
// Whether another thread of this process sleeps in the kernel (waits on a
// lock, a condition or a join), read from its state in /proc. A test that
// shows one thread waits for another's work keeps that work going until the
// waiting thread either sleeps or has gone past the wait, instead of making
// the work last for some span of time.
#include <sys/types.h>

#include <fstream>
#include <string>

namespace TestSupport {

// `thread` is the kernel's id of the thread (gettid()).
inline bool ThreadSleeps(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');  // the state follows the name in brackets
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

}  // namespace TestSupport
