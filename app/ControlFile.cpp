#include "app/ControlFile.h"

#include <fstream>
#include <memory>
#include <sstream>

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

struct ControlState {
    std::string file;
    std::streamoff consumed = 0;  // bytes of complete lines already run
    int frame = 0;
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
    handle->onClick().Invoke();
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

void Poll(ControlState& state) {
    if (++state.frame % 6 == 0) {
        std::ifstream in(state.file, std::ios::binary);
        if (in && in.seekg(state.consumed)) {
            std::string line;
            while (std::getline(in, line)) {
                if (in.eof()) break;  // an unfinished last line waits for its newline
                state.consumed += static_cast<std::streamoff>(line.size()) + 1;
                Run(line);
            }
        }
    }
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [&state] { Poll(state); });
}

}  // namespace

void StartControlFile(const std::string& file) {
    static auto& state = *new ControlState{file};  // leaked: lives as long as the loop
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [] { Poll(state); });
}

}  // namespace TileShell
