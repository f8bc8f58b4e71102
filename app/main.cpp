// The shell executable: reads the boot settings from the built-in resources,
// loads the boot scene (build index 0) and runs the frame loop.
//
//   tileshell [--frames N] [--data-dir DIR] [--resources DIR] [--content DIR] [--trusted-key FILE]
//             [--device-profile FILE] [--settings FILE] [--control FILE]
//             [--screenshot FILE [--screenshot-frame N]] [--headless] [--development] [--help]
//
// Without --frames it runs until something asks the application to quit;
// SIGINT and SIGTERM ask it too. Exit codes: the one given to
// Application::Quit, 0 after N frames or a stop signal, 1 when the boot scene
// cannot be loaded, 2 for bad arguments.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/SceneDocument.h"
#include "Engine/Scene/SceneManager.h"
#include "GameScripts/Procedure/CodeTrust.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "app/ControlFile.h"
#include "app/FramePresenter.h"
#include "app/SettingsOverlay.h"
#include "app/StopSignals.h"

namespace {

// The parsed command line, holding the defaults for whatever was not given. An empty string in
// dataDir, deviceProfile, settings, control or screenshot counts as not given, and frames 0 means
// no limit.
struct Options {
    int frames = 0;
    std::string dataDir;
    // This default and those of content and trustedKey are macros that the build has to define as
    // string literals.
    std::string resources = SHELL_RESOURCES_DIR;
    std::string deviceProfile;
    std::string settings;
    std::string content = SHELL_CONTENT_DIR;
    std::string trustedKey = SHELL_TRUSTED_KEY;
    std::string control;
    std::string screenshot;
    int screenshotFrame = 1;
    bool headless = false;
    bool development = false;
    bool help = false;
};

// Kept by hand apart from ParseOptions, so a new option has to be added in both places.
constexpr const char* kUsage =
    "usage: tileshell [options]\n"
    "\n"
    "Boots the shell from its built-in resources and runs the frame loop until the\n"
    "game quits, SIGINT or SIGTERM arrives, or the number of frames has run.\n"
    "\n"
    "  --frames N             run N frames (N >= 1), then quit\n"
    "  --data-dir DIR         where the app keeps its files (preferences in prefs.db);\n"
    "                         default $XDG_DATA_HOME/com.tileshell.app, else\n"
    "                         ~/.local/share/com.tileshell.app\n"
    "  --resources DIR        the built-in resources (default: app/Resources of the source tree)\n"
    "  --content DIR          the content packages shipped with the app, one folder\n"
    "                         each (default: the sample content packed in the build tree)\n"
    "  --trusted-key FILE     the PEM public key content manifests and game-logic\n"
    "                         modules must be signed with (default: the build tree's\n"
    "                         development key)\n"
    "  --control FILE         commands appended to this file while the app runs\n"
    "                         (\"reachability NotReachable\", \"press ok\"; see app/ControlFile.h)\n"
    "  --device-profile FILE  the device facts to report, from a JSON file\n"
    "  --settings FILE        values that override the built-in configuration, from a\n"
    "                         JSON file: { \"SDKConfiguration\": { field: value, ... },\n"
    "                         \"VersionFile\": { \"host\": URL } }\n"
    "  --screenshot FILE      write frame N (see --screenshot-frame) as a PNG, also\n"
    "                         headless; without --frames the app then quits\n"
    "  --screenshot-frame N   the frame to write (N >= 1, default 1)\n"
    "  --headless             no window and no input\n"
    "  --development          run as a development build (the memory pool's\n"
    "                         development-only strict checks are on)\n"
    "  --help                 print this and exit\n";

// Reads the arguments from left to right, a repeated option keeping its last value. An empty
// result means the error has already been reported on the console, and main turns it into exit
// code 2. --help returns at once: "--help --bogus" prints the usage, while "--bogus --help" is
// refused.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--data-dir --headless" names a folder "--headless".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--development") {
            options.development = true;
        } else if (arg == "--frames" || arg == "--data-dir" || arg == "--resources" || arg == "--device-profile" ||
                   arg == "--settings" || arg == "--screenshot" || arg == "--screenshot-frame" || arg == "--content" ||
                   arg == "--trusted-key" || arg == "--control") {
            std::optional<std::string> v = value();
            if (!v) {
                Engine::Console::Error("tileshell: " + arg + " needs a value.");
                return std::nullopt;
            }
            if (arg == "--frames" || arg == "--screenshot-frame") {
                // Digits only: strtol alone takes "" (as 0: no limit) and " 5".
                const bool digits = !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
                // Text that is not all digits becomes 0 and so fails the range test below, as
                // "12x" does. A number too large for long comes back from strtol as LONG_MAX and
                // fails the upper bound, which also keeps the cast to int from overflowing.
                long frames = digits ? std::strtol(v->c_str(), nullptr, 10) : 0;
                if (frames < 1 || frames > 1'000'000'000) {
                    Engine::Console::Error("tileshell: " + arg + " needs a number of 1 or more, not '" + *v + "'.");
                    return std::nullopt;
                }
                (arg == "--frames" ? options.frames : options.screenshotFrame) = static_cast<int>(frames);
            } else if (arg == "--screenshot") {
                options.screenshot = *v;
            } else if (arg == "--data-dir") {
                options.dataDir = *v;
            } else if (arg == "--device-profile") {
                options.deviceProfile = *v;
            } else if (arg == "--settings") {
                options.settings = *v;
            } else if (arg == "--content") {
                options.content = *v;
            } else if (arg == "--trusted-key") {
                options.trustedKey = *v;
            } else if (arg == "--control") {
                options.control = *v;
            } else {
                // Reached by --resources alone, the one name of the list above without its own
                // branch. An option added to that list but given no branch would overwrite the
                // resources folder.
                options.resources = *v;
            }
        } else {
            Engine::Console::Error("tileshell: unknown option '" + arg + "' (see tileshell --help).");
            return std::nullopt;
        }
    }
    // Checked after the loop because the options may come in either order. With --frames 10,
    // screenshot frame 10 passes and 11 is refused, since the run would end before reaching it.
    // Without --screenshot the frame number has no effect.
    if (!options.screenshot.empty() && options.frames > 0 && options.screenshotFrame > options.frames) {
        Engine::Console::Error("tileshell: --screenshot-frame " + std::to_string(options.screenshotFrame) +
                               " lies after the last of --frames " + std::to_string(options.frames) + ".");
        return std::nullopt;
    }
    return options;
}

// Tries XDG_DATA_HOME, then HOME, then the current folder; a variable that is set but empty counts
// as unset. With HOME=/home/me and no XDG_DATA_HOME, the result is /home/me/.local/share/ followed
// by the identifier.
std::string DefaultDataDir(const std::string& identifier) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/" + identifier;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + identifier;
    return (std::filesystem::current_path() / identifier).string();
}

// The build's scenes, from "Boot.json" among the resources: { "scenes": [paths...] }.
std::vector<std::string> ReadBootScenes(const std::string& resources) {
    nlohmann::json boot = Engine::Detail::SceneDocument::ParseFile(resources + "/Boot.json");
    auto scenes = boot.find("scenes");
    // An empty list is refused because main loads the scene at index 0. The test for end() comes
    // first, so a missing "scenes" is not dereferenced.
    if (scenes == boot.end() || !scenes->is_array() || scenes->empty())
        throw Engine::FormatException("Boot.json needs a non-empty list of scene paths in \"scenes\".");
    std::vector<std::string> paths;
    for (const auto& path : *scenes) {
        if (!path.is_string())
            throw Engine::FormatException("Boot.json lists a scene that is not a path: " + path.dump());
        // The order of the file is kept, since a path's position is its build index.
        paths.push_back(path.get<std::string>());
    }
    return paths;
}

// Content manifests and game-logic modules are accepted only when signed
// with this key; without a readable key nothing would be, so the start stops.
void TrustSigningKey(const std::string& file) {
    const std::optional<std::string> pem = Engine::File::ReadFile(file);
    // An empty file is treated like an unreadable one. The exception reaches main's handler, which
    // ends the start with exit code 1.
    if (!pem || pem->empty()) throw Engine::Exception("the trusted key '" + file + "' can not be read");
    Engine::Bundles::BundleSystem::SetManifestPublicKey(*pem);
    Procedure::CodeTrust::SetPublicKey(*pem);
}

}  // namespace

// Prepares the app in an order where later steps rely on earlier ones, runs the frame loop, then
// saves the preferences. Bad arguments give 2, an exception during the preparation gives 1, and
// otherwise the loop's own code is returned.
int main(int argc, char** argv) {
    TileShell::QuitOnStopSignals();  // first: before any thread starts
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) return 2;
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }

    Engine::ApplicationInfo info;
    // Made absolute so that a relative --resources keeps its meaning if the working directory
    // changes later.
    info.DataPath = std::filesystem::absolute(options->resources).string();
    info.PersistentDataPath = options->dataDir.empty() ? DefaultDataDir(info.Identifier) : options->dataDir;
    info.IsBatchMode = options->headless;
    info.IsDevelopmentBuild = options->development;
    Engine::Application::Create(info);

    try {
        // LoadFile reports an unreadable file by returning false; throwing here sends that down
        // the same path as the other start-up failures.
        if (!options->deviceProfile.empty() && !Engine::DeviceProfile::LoadFile(options->deviceProfile))
            throw Engine::FormatException("the device profile '" + options->deviceProfile + "' can not be read");
        // Applied before the data folder is created and the preferences are opened, so a refused
        // overlay ends the start ahead of both.
        if (!options->settings.empty()) TileShell::ApplySettingsOverlay(options->settings);
        // Has to come before Prefs::Open, which puts prefs.db in this folder. A folder that
        // already exists is not an error.
        std::filesystem::create_directories(info.PersistentDataPath);
        Engine::Resources::SetRoot(info.DataPath);
        // Set before the boot scene is loaded, so the key is in place by the time the scene's
        // components can ask for signed content.
        TrustSigningKey(options->trustedKey);
        Engine::Bundles::BundleSystem::SetBuiltinRoot(std::filesystem::absolute(options->content));
        if (!options->control.empty()) TileShell::StartControlFile(options->control);
        Engine::Prefs::Open(std::filesystem::path(info.PersistentDataPath) / "prefs.db");
        // Fixes which path each build index stands for, so it must precede the load of index 0 on
        // the next line.
        Engine::SceneManager::SetBuildScenes(info.DataPath, ReadBootScenes(info.DataPath));
        Engine::SceneManager::LoadScene(0);
        // The platform's load-time hook: from now on the main-thread queue is
        // drained every frame, also of work other threads posted before.
        DadodeZOZ::Core::SDKUtil::MainThreadTask::Run();
        TileShell::PresentOptions present;
        // With --headless the && stops before CanOpenWindow is asked. When no window can be opened
        // the run goes on without one, and a requested screenshot is drawn off-screen.
        present.window = !options->headless && Engine::FrameRenderer::CanOpenWindow();
        present.screenshotFile = options->screenshot;
        present.screenshotFrame = options->screenshotFrame;
        // Without --frames the screenshot ends the run. With --frames 100 and a screenshot at
        // frame 10, the run goes on to frame 100.
        present.quitAfterScreenshot = options->frames == 0;
        // Kept inside the try block because it throws when the renderer cannot start, which is
        // then reported with exit code 1.
        TileShell::StartPresenting(present);
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("tileshell: can not start: ") + e.what());
        return 1;
    }
    // A count of 0 sets no limit, so the loop then runs until something calls Application::Quit,
    // whose code comes back here. The preferences are saved after the loop has ended, which takes
    // in changes made during the quit.
    int exitCode = Engine::Application::Run(options->frames);
    // What the game did not save itself is kept, as a device would at exit.
    Engine::Prefs::Save();
    return exitCode;
}
