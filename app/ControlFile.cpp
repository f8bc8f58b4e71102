#include "app/ControlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string_view>

#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/Network.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Ui/Button.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"

namespace TileShell {

namespace {

// Longer than any command; a longer line is skipped, not kept whole.
constexpr std::size_t MaxLineBytes = 4096;
// Read per poll at most, so a file that grows fast never stalls a frame.
constexpr std::size_t MaxReadBytes = 64 * 1024;
constexpr std::size_t TailBytes = 64;

struct ControlState {
    std::string file;
    int frame = 0;
    // What was read of the file: its identity, the bytes up to `offset`,
    // the unfinished last line, and whether a too long line is being skipped.
    dev_t device = 0;
    ino_t inode = 0;
    off_t offset = 0;
    std::string tail;  // the last bytes before `offset`, to tell a file written anew
    std::string line;
    bool skipping = false;
    bool refused = false;  // the refusal was reported
};

void SetReachability(const std::string& name) {
    Engine::InternetReachability device;
    Engine::NetworkReachability network;
    if (name == "NotReachable") {
        device = Engine::InternetReachability::NotReachable;
        network = Engine::NetworkReachability::NotReachable;
    } else if (name == "ReachableViaCarrierDataNetwork") {
        device = Engine::InternetReachability::ReachableViaCarrierDataNetwork;
        network = Engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    } else if (name == "ReachableViaLocalAreaNetwork") {
        device = Engine::InternetReachability::ReachableViaLocalAreaNetwork;
        network = Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    } else {
        Engine::Console::Error("tileshell: control: unknown reachability '" + name + "'");
        return;
    }
    Engine::DeviceProfile::Update([device](Engine::DeviceProfile& profile) { profile.network.reachability = device; });
    Engine::Network::SetReachability(network);
    Engine::Console::Info("tileshell: control: reachability " + name);
}

void Press(const std::string& which) {
    const char* path = which == "ok"       ? "Panel/Buttons/BtnUpdate"
                       : which == "cancel" ? "Panel/Buttons/BtnIgnore"
                                           : nullptr;
    if (!path) {
        Engine::Console::Error("tileshell: control: unknown button '" + which + "'");
        return;
    }
    Launcher::UIBase* box = Launcher::LauncherMgr::GetActiveUI(Launcher::UIDefine::UILoadTip);
    Engine::Transform* button = box ? box->transform().Find(path) : nullptr;
    auto handle = button ? button->gameObject().GetComponent<Engine::Button>() : Engine::Handle<Engine::Button>();
    if (!handle) {
        Engine::Console::Error("tileshell: control: no message box with a '" + which + "' button is shown");
        return;
    }
    Engine::Console::Info("tileshell: control: press " + which);
    handle->OnClick().Invoke();
}

void Run(const std::string& line) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    if (command.empty()) return;
    if (command == "reachability")
        SetReachability(argument);
    else if (command == "press")
        Press(argument);
    else
        Engine::Console::Error("tileshell: control: unknown command '" + line + "'");
}

void Take(ControlState& state, std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\n') {
            if (!state.skipping) Run(state.line);
            state.line.clear();
            state.skipping = false;
        } else if (!state.skipping) {
            state.line.push_back(c);
            if (state.line.size() > MaxLineBytes) {
                Engine::Console::Error("tileshell: control: a line longer than " + std::to_string(MaxLineBytes) +
                                       " bytes is skipped");
                state.line.clear();
                state.skipping = true;
            }
        }
    }
}

// Whether the bytes just before the read offset are still those read there.
bool EndsWhereItWas(int fd, const ControlState& state) {
    if (state.tail.empty()) return true;
    std::string now(state.tail.size(), '\0');
    const off_t at = state.offset - static_cast<off_t>(state.tail.size());
    return ::pread(fd, now.data(), now.size(), at) == static_cast<ssize_t>(now.size()) && now == state.tail;
}

// Reads what was added to the file since the last poll. Never blocks: the
// file is opened without waiting for a writer, and anything but a regular
// file (a pipe, a device, a folder) is refused.
void ReadNew(ControlState& state) {
    const int fd = ::open(state.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // not there yet
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (!state.refused)
            Engine::Console::Error("tileshell: control: " + state.file + " is not a regular file; it is not read");
        state.refused = true;
        ::close(fd);
        return;
    }
    state.refused = false;
    // A file replaced, or truncated and written again, is read from its start.
    if (info.st_dev != state.device || info.st_ino != state.inode || info.st_size < state.offset ||
        !EndsWhereItWas(fd, state)) {
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.offset = 0;
        state.tail.clear();
        state.line.clear();
        state.skipping = false;
    }
    std::string bytes(MaxReadBytes, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), state.offset);
    ::close(fd);
    if (got <= 0) return;
    bytes.resize(static_cast<std::size_t>(got));
    state.offset += got;
    state.tail += bytes;
    if (state.tail.size() > TailBytes) state.tail.erase(0, state.tail.size() - TailBytes);
    Take(state, bytes);
}

void Poll(const std::shared_ptr<ControlState>& state) {
    if (++state->frame % 6 == 0) ReadNew(*state);
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [state] { Poll(state); });
}

}  // namespace

void StartControlFile(const std::string& file) {
    auto state = std::make_shared<ControlState>();
    state->file = file;
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [state] { Poll(state); });
}

}  // namespace TileShell
