// The shell executable: reads the boot settings from the built-in resources,
// loads the boot scene (build index 0) and runs the frame loop.
//
//   tileshell [--frames N] [--data-dir DIR] [--resources DIR] [--device-profile FILE] [--headless]
//
// Without --frames it runs until something asks the application to quit.
// Exit codes: the one given to Application::Quit, 0 after N frames, 1 when
// the boot scene cannot be loaded, 2 for bad arguments.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/App/Application.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/SceneDocument.h"
#include "Engine/Scene/SceneManager.h"

namespace {

struct Options {
    int frames = 0;
    std::string dataDir;
    std::string resources = SHELL_RESOURCES_DIR;
    std::string deviceProfile;
    bool headless = false;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" || arg == "--data-dir" || arg == "--resources" || arg == "--device-profile") {
            std::optional<std::string> v = value();
            if (!v) {
                Engine::Console::Error("tileshell: " + arg + " needs a value.");
                return std::nullopt;
            }
            if (arg == "--frames") {
                char* end = nullptr;
                long frames = std::strtol(v->c_str(), &end, 10);
                if (*end != '\0' || frames < 0 || frames > 1'000'000'000) {
                    Engine::Console::Error("tileshell: --frames needs a number of frames, not '" + *v + "'.");
                    return std::nullopt;
                }
                options.frames = static_cast<int>(frames);
            } else if (arg == "--data-dir") {
                options.dataDir = *v;
            } else if (arg == "--device-profile") {
                options.deviceProfile = *v;
            } else {
                options.resources = *v;
            }
        } else {
            Engine::Console::Error("tileshell: unknown option '" + arg + "'.");
            return std::nullopt;
        }
    }
    return options;
}

std::string DefaultDataDir(const std::string& identifier) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + identifier;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + identifier;
    return (std::filesystem::current_path() / identifier).string();
}

// The build's scenes, from "Boot.json" among the resources: { "scenes": [paths...] }.
std::vector<std::string> ReadBootScenes(const std::string& resources) {
    nlohmann::json boot = Engine::Detail::SceneDocument::ParseFile(resources + "/Boot.json");
    auto scenes = boot.find("scenes");
    if (scenes == boot.end() || !scenes->is_array() || scenes->empty())
        throw Engine::FormatException("Boot.json needs a non-empty list of scene paths in \"scenes\".");
    std::vector<std::string> paths;
    for (const auto& path : *scenes) {
        if (!path.is_string()) throw Engine::FormatException("Boot.json lists a scene that is not a path: " + path.dump());
        paths.push_back(path.get<std::string>());
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) return 2;

    Engine::ApplicationInfo info;
    info.DataPath = std::filesystem::absolute(options->resources).string();
    info.PersistentDataPath = options->dataDir.empty() ? DefaultDataDir(info.Identifier) : options->dataDir;
    info.IsBatchMode = options->headless;
    Engine::Application::Create(info);

    try {
        if (!options->deviceProfile.empty() && !Engine::DeviceProfile::LoadFile(options->deviceProfile))
            throw Engine::FormatException("the device profile '" + options->deviceProfile + "' can not be read");
        std::filesystem::create_directories(info.PersistentDataPath);
        Engine::Resources::SetRoot(info.DataPath);
        Engine::Prefs::Open(std::filesystem::path(info.PersistentDataPath) / "prefs.db");
        Engine::SceneManager::SetBuildScenes(info.DataPath, ReadBootScenes(info.DataPath));
        Engine::SceneManager::LoadScene(0);
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("tileshell: can not start: ") + e.what());
        return 1;
    }
    int exitCode = Engine::Application::Run(options->frames);
    // What the game did not save itself is kept, as a device would at exit.
    Engine::Prefs::Save();
    return exitCode;
}
