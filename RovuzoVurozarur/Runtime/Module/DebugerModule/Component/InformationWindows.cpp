#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/InformationWindows.h"

#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "Engine/App/Application.h"
#include "Engine/Device/Screen.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/SceneManager.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"

namespace RovuzoVurozarur::DebuggerWindows {
namespace {

using Base = Debugger::ScrollableDebuggerWindowBase;
using Rows = std::vector<std::pair<std::string, std::string>>;
using Engine::Application;
using Engine::Screen;
using Engine::SystemInfo;

std::string Bool(bool value) { return value ? "True" : "False"; }
std::string F2(float value) { return fmt::format("{:.2f}", value); }
std::string Number(float value) { return fmt::format("{}", value); }

// One window of titled sections of rows read at every draw.
class FactsWindow final : public Base {
public:
    using Section = std::pair<std::string, std::function<Rows()>>;
    explicit FactsWindow(std::vector<Section> sections) : _sections(std::move(sections)) {}

protected:
    void OnDrawScrollableWindow() override {
        for (const auto& [title, rows] : _sections)
            Base::Section(title, [&] {
                for (const auto& [name, value] : rows()) DrawItem(name, value);
            });
    }

private:
    std::vector<Section> _sections;
};

std::shared_ptr<IDebuggerWindow> Facts(std::string title, std::function<Rows()> rows) {
    return std::make_shared<FactsWindow>(std::vector<FactsWindow::Section>{{std::move(title), std::move(rows)}});
}

Rows SystemRows() {
    return {{"Device Unique ID", ""},
            {"Device Name", SystemInfo::DeviceName()},
            {"Device Type", std::string(Engine::DeviceTypeName(SystemInfo::Type()))},
            {"Device Model", SystemInfo::DeviceModel()},
            {"Processor Type", SystemInfo::ProcessorType()},
            {"Processor Count", std::to_string(SystemInfo::ProcessorCount())},
            {"Processor Frequency", fmt::format("{} MHz", SystemInfo::ProcessorFrequency())},
            {"System Memory Size", fmt::format("{} MB", SystemInfo::SystemMemorySize())},
            {"Operating System Family", "Other"},
            {"Operating System", SystemInfo::OperatingSystem()},
            {"Battery Status", "Unknown"},
            {"Battery Level", "Unavailable"},
            {"Supports Audio", Bool(true)},
            {"Supports Location Service", Bool(false)},
            {"Supports Accelerometer", Bool(false)},
            {"Supports Gyroscope", Bool(false)},
            {"Supports Vibration", Bool(false)}};
}

Rows EnvironmentRows() {
    return {{"Product Name", ""},
            {"Company Name", ""},
            {"Game Identifier", Application::Identifier()},
            {"Application Version", Application::Version()},
            {"Shell Engine Version", "1.0"},
            {"Platform", "Android"},
            {"System Language", std::string(Engine::SystemLanguageName(SystemInfo::SystemLanguage()))},
            {"Cloud Project Id", ""},
            {"Build Guid", ""},
            {"Target Frame Rate", std::to_string(Application::TargetFrameRate())},
            {"Internet Reachability", std::string(Engine::InternetReachabilityName(SystemInfo::InternetReachability()))},
            {"Background Loading Priority", "Normal"},
            {"Is Playing", Bool(true)},
            {"Splash Screen Is Finished", Bool(true)},
            {"Run In Background", Bool(Application::RunInBackground())},
            {"Install Name", ""},
            {"Install Mode", "Unknown"},
            {"Sandbox Type", "Unknown"},
            {"Is Mobile Platform", Bool(true)},
            {"Is Console Platform", Bool(false)},
            {"Is Editor", Bool(Application::IsEditor())},
            {"Is Debug Build", Bool(Application::IsDevelopmentBuild())},
            {"Is Focused", Bool(!Application::IsPaused())},
            {"Is Batch Mode", Bool(Application::IsBatchMode())}};
}

std::string Resolution() { return fmt::format("{} x {} @ {}Hz", Screen::Width(), Screen::Height(), Screen::RefreshRate()); }

std::string Length(int pixels) {
    return fmt::format("{} px / {:.2f} in / {:.2f} cm", pixels, Utility::Converter::GetInchesFromPixels(static_cast<float>(pixels)),
                       Utility::Converter::GetCentimetersFromPixels(static_cast<float>(pixels)));
}

std::string SleepTimeout(int timeout) {
    if (timeout == Screen::SystemSetting) return "System Setting";
    if (timeout == Screen::NeverSleep) return "Never Sleep";
    return std::to_string(timeout);
}

Rows ScreenRows() {
    return {{"Current Resolution", Resolution()},
            {"Screen Width", Length(Screen::Width())},
            {"Screen Height", Length(Screen::Height())},
            {"Screen DPI", F2(Screen::Dpi())},
            {"Screen Orientation", std::string(Engine::ScreenOrientationName(Screen::Orientation()))},
            {"Is Full Screen", Bool(true)},
            {"Full Screen Mode", "FullScreenWindow"},
            {"Sleep Timeout", SleepTimeout(Screen::SleepTimeout())},
            {"Brightness", F2(1)},
            {"Cursor Visible", Bool(false)},
            {"Cursor Lock State", "None"},
            {"Auto Landscape Left", Bool(false)},
            {"Auto Landscape Right", Bool(false)},
            {"Auto Portrait", Bool(true)},
            {"Auto Portrait Upside Down", Bool(false)},
            {"Safe Area", Screen::SafeArea().ToString()},
            {"Cutouts", ""},
            {"Support Resolutions", Resolution()}};
}

Rows GraphicsRows() {
    Rows rows{{"Device ID", "0"},
              {"Device Name", SystemInfo::GraphicsDeviceName()},
              {"Device Vendor ID", "0"},
              {"Device Vendor", SystemInfo::GraphicsDeviceVendor()},
              {"Device Type", "OpenGLES3"},
              {"Device Version", SystemInfo::GraphicsDeviceVersion()},
              {"Memory Size", fmt::format("{} MB", SystemInfo::GraphicsMemorySize())},
              {"Multi Threaded", Bool(false)},
              {"Rendering Threading Mode", "Direct"},
              {"HRD Display Support Flags", "None"},
              {"Shader Level", fmt::format("Shader Model {}.{}", 45 / 10, 45 % 10)}};
    for (const char* title :
         {"Global Maximum LOD", "Global Render Pipeline", "Min OpenGLES Version", "Active Tier", "Active Color Gamut"})
        rows.emplace_back(title, "");
    for (const char* title : {"Preserve Frame Buffer Alpha", "NPOT Support"}) rows.emplace_back(title, "False");
    rows.emplace_back("Max Texture Size", "4096");
    for (const char* title : {"Supported Render Target Count", "Supported Random Write Target Count"})
        rows.emplace_back(title, "0");
    rows.emplace_back("Copy Texture Support", "None");
    rows.emplace_back("Uses Reversed ZBuffer", "False");
    rows.emplace_back("Max Cubemap Size", "0");
    rows.emplace_back("Graphics UV Starts At Top", "True");
    rows.emplace_back("Constant Buffer Offset Alignment", "0");
    for (const char* title : {"Has Hidden Surface Removal On GPU", "Has Dynamic Uniform Array Indexing In Fragment Shaders",
                              "Has Mip Max Level", "Uses Load Store Actions"})
        rows.emplace_back(title, "False");
    for (const char* title : {"Max Compute Buffer Inputs Compute", "Max Compute Buffer Inputs Domain",
                              "Max Compute Buffer Inputs Fragment", "Max Compute Buffer Inputs Geometry",
                              "Max Compute Buffer Inputs Hull", "Max Compute Buffer Inputs Vertex",
                              "Max Compute Work Group Size", "Max Compute Work Group Size X",
                              "Max Compute Work Group Size Y", "Max Compute Work Group Size Z"})
        rows.emplace_back(title, "0");
    for (const char* title :
         {"Supports Sparse Textures", "Supports 3D Textures", "Supports Shadows", "Supports Raw Shadow Depth Sampling",
          "Supports Compute Shader", "Supports Instancing", "Supports 2D Array Textures", "Supports Motion Vectors",
          "Supports Cubemap Array Textures", "Supports 3D Render Textures"})
        rows.emplace_back(title, "False");
    rows.emplace_back("Supports Texture Wrap Mirror Once", "0");
    rows.emplace_back("Supports Graphics Fence", "False");
    rows.emplace_back("Supports Async Compute", "False");
    rows.emplace_back("Supports Multi-sampled Textures", "0");
    for (const char* title :
         {"Supports Async GPU Readback", "Supports 32bits Index Buffer", "Supports Hardware Quad Topology",
          "Supports Mip Streaming", "Supports Multi-sample Auto Resolve", "Supports Separated Render Targets Blend",
          "Supports Set Constant Buffer", "Supports Geometry Shaders", "Supports Ray Tracing",
          "Supports Tessellation Shaders", "Supports Compressed 3D Textures", "Supports Conservative Raster",
          "Supports GPU Recorder", "Supports Multi-sampled 2D Array Textures", "Supports Multiview",
          "Supports Render Target Array Index From Vertex Shader"})
        rows.emplace_back(title, "False");
    return rows;
}

Rows InputSummaryRows() {
    return {{"Back Button Leaves App", "False"}, {"Device Orientation", "Portrait"}, {"Mouse Present", "False"},
            {"Mouse Position", "(0.00, 0.00, 0.00)"}, {"Mouse Scroll Delta", "(0.00, 0.00)"}, {"Any Key", "False"},
            {"Any Key Down", "False"}, {"Input String", ""}, {"IME Is Selected", "False"},
            {"IME Composition Mode", "Auto"}, {"Compensate Sensors", "True"},
            {"Composition Cursor Position", "(0.00, 0.00)"}, {"Composition String", ""}};
}

Rows TouchRows() {
    return {{"Touch Supported", "True"}, {"Touch Pressure Supported", "False"}, {"Stylus Touch Supported", "False"},
            {"Simulate Mouse With Touches", "True"}, {"Multi Touch Enabled", "True"}, {"Touch Count", "0"},
            {"Touches", ""}};
}

Rows AccelerationRows() {
    return {{"Acceleration", "(0.00, 0.00, 0.00)"}, {"Acceleration Event Count", "0"}, {"Acceleration Events", ""}};
}

// The gyroscope and compass windows: two switches, then the readings while on.
class SensorWindow final : public Base {
public:
    SensorWindow(std::string title, Rows readings) : _title(std::move(title)), _readings(std::move(readings)) {}

protected:
    void OnDrawScrollableWindow() override {
        Section(_title, [&] {
            Engine::Gui::BeginHorizontal();
            if (Engine::Gui::Button("Enable", {0, 30})) _enabled = true;
            if (Engine::Gui::Button("Disable", {0, 30})) _enabled = false;
            Engine::Gui::EndHorizontal();
            DrawItem("Enabled", Bool(_enabled));
            if (_enabled)
                for (const auto& [name, value] : _readings) DrawItem(name, value);
        });
    }

private:
    std::string _title;
    Rows _readings;
    bool _enabled = false;
};

Rows SceneRows() {
    const Engine::Scene scene = Engine::SceneManager::GetActiveScene();
    return {{"Scene Count", std::to_string(Engine::SceneManager::sceneCount())},
            {"Scene Count In Build Settings", std::to_string(Engine::SceneManager::sceneCountInBuildSettings())},
            {"Active Scene Handle", std::to_string(scene.handle())},
            {"Active Scene Name", scene.IsValid() ? scene.name() : ""},
            {"Active Scene Path", scene.IsValid() ? scene.path() : ""},
            {"Active Scene Build Index", std::to_string(scene.IsValid() ? scene.buildIndex() : -1)},
            {"Active Scene Is Dirty", "False"},
            {"Active Scene Is Loaded", Bool(scene.isLoaded())},
            {"Active Scene Is Valid", Bool(scene.IsValid())},
            {"Active Scene Root Count", std::to_string(scene.IsValid() ? scene.rootCount() : 0)},
            {"Active Scene Is Sub Scene", "False"}};
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

Rows PathRows() {
    std::error_code error;
    const std::string cwd = std::filesystem::current_path(error).string();
    return {{"Current Directory", Slashes(cwd)},
            {"Data Path", Slashes(Application::DataPath())},
            {"Persistent Data Path", Slashes(Application::PersistentDataPath())},
            {"Streaming Assets Path", Slashes(Application::DataPath())},
            {"Temporary Cache Path", Slashes(Application::PersistentDataPath() + "/cache")},
            {"Console Log Path", ""}};
}

std::string TimeScale(float scale) {
    const char* description = scale <= 0 ? "Pause" : scale < 1 ? "Slower" : scale > 1 ? "Faster" : "Normal";
    return fmt::format("{} [{}]", Number(scale), description);
}

Rows TimeRows() {
    using Engine::Time;
    return {{"Time Scale", TimeScale(Time::timeScale())},
            {"Realtime Since Startup", fmt::format("{}", Time::realtimeSinceStartup())},
            {"Time Since Level Load", Number(Time::time())},
            {"Time", Number(Time::time())},
            {"Fixed Time", Number(Time::fixedTime())},
            {"Unscaled Time", Number(Time::unscaledTime())},
            {"Fixed Unscaled Time", Number(Time::fixedTime())},
            {"Delta Time", Number(Time::deltaTime())},
            {"Fixed Delta Time", Number(Time::fixedDeltaTime())},
            {"Unscaled Delta Time", Number(Time::unscaledDeltaTime())},
            {"Fixed Unscaled Delta Time", Number(Time::fixedDeltaTime())},
            {"Smooth Delta Time", Number(Time::deltaTime())},
            {"Maximum Delta Time", Number(0.3333333f)},
            {"Maximum Particle Delta Time", Number(0.03f)},
            {"Frame Count", std::to_string(Time::frameCount())},
            {"Rendered Frame Count", std::to_string(Time::frameCount())},
            {"Capture Framerate", "0"},
            {"Capture Delta Time", "0"},
            {"In Fixed Time Step", "False"}};
}

// Quality levels: the stand-in has one set of settings per level and no
// expensive changes to apply.
class QualityWindow final : public Base {
protected:
    void OnDrawScrollableWindow() override {
        static const std::vector<std::string> levels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        Section("<b>Quality Level</b>", [&] {
            DrawItem("Current Quality Level", levels[static_cast<std::size_t>(_level)]);
            _applyExpensiveChanges = Engine::Gui::Toggle(_applyExpensiveChanges, "Apply expensive changes on quality level change.");
            const int chosen = Engine::Gui::SelectionGrid(_level, levels, 3);
            if (chosen != _level) _level = chosen;
        });
        Section("<b>Rendering Information</b>", [&] {
            for (const char* title :
                 {"Active Color Space", "Desired Color Space", "Max Queued Frames", "Pixel Light Count",
                  "Master Texture Limit", "Anisotropic Filtering", "Anti Aliasing", "Soft Particles", "Soft Vegetation",
                  "Realtime Reflection Probes", "Billboards Face Camera Position", "Resolution Scaling Fixed DPI Factor",
                  "Texture Streaming Enabled", "Texture Streaming Add All Cameras", "Texture Streaming Memory Budget",
                  "Texture Streaming Renderers Per Frame", "Texture Streaming Max Level Reduction",
                  "Texture Streaming Max File IO Requests"})
                DrawItem(title, "0");
        });
        Section("<b>Shadows Information</b>", [&] {
            for (const char* title : {"Shadowmask Mode", "Shadow Quality", "Shadow Resolution", "Shadow Projection",
                                      "Shadow Distance", "Shadow Near Plane Offset", "Shadow Cascades",
                                      "Shadow Cascade 2 Split"})
                DrawItem(title, "0");
            DrawItem("Shadow Cascade 4 Split", "(0.00, 0.00, 0.00)");
        });
        Section("<b>Other Information</b>", [&] {
            for (const char* title : {"Skin Weights", "VSync Count", "LOD Bias", "Maximum LOD Level", "Particle Raycast Budget"})
                DrawItem(title, "0");
            DrawItem("Async Upload Time Slice", "0 ms");
            DrawItem("Async Upload Buffer Size", "0 MB");
            DrawItem("Async Upload Persistent Buffer", "False");
        });
    }

private:
    bool _applyExpensiveChanges = false;
    int _level = 3;
};

}  // namespace

std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> CreateInformationWindows() {
    return {
        {"Information/System", Facts("<b>System Information</b>", SystemRows)},
        {"Information/Environment", Facts("<b>Environment Information</b>", EnvironmentRows)},
        {"Information/Screen", Facts("<b>Screen Information</b>", ScreenRows)},
        {"Information/Graphics", Facts("<b>Graphics Information</b>", GraphicsRows)},
        {"Information/Input/Summary", Facts("<b>Input Summary Information</b>", InputSummaryRows)},
        {"Information/Input/Touch", Facts("<b>Input Touch Information</b>", TouchRows)},
        {"Information/Input/Acceleration", Facts("<b>Input Acceleration Information</b>", AccelerationRows)},
        {"Information/Input/Gyroscope",
         std::make_shared<SensorWindow>("<b>Input Gyroscope Information</b>",
                                        Rows{{"Update Interval", "0"}, {"Attitude", "(0.00, 0.00, 0.00)"},
                                             {"Gravity", "(0.00, 0.00, 0.00)"}, {"Rotation Rate", "(0.00, 0.00, 0.00)"},
                                             {"Rotation Rate Unbiased", "(0.00, 0.00, 0.00)"},
                                             {"User Acceleration", "(0.00, 0.00, 0.00)"}})},
        {"Information/Input/Compass",
         std::make_shared<SensorWindow>("<b>Input Compass Information</b>",
                                        Rows{{"Heading Accuracy", "0"}, {"Magnetic Heading", "0"},
                                             {"Raw Vector", "(0.00, 0.00, 0.00)"}, {"Timestamp", "0"},
                                             {"True Heading", "0"}})},
        {"Information/Other/Scene", Facts("<b>Scene Information</b>", SceneRows)},
        {"Information/Other/Path", Facts("<b>Path Information</b>", PathRows)},
        {"Information/Other/Time", Facts("<b>Time Information</b>", TimeRows)},
        {"Information/Other/Quality", std::make_shared<QualityWindow>()},
    };
}

}  // namespace RovuzoVurozarur::DebuggerWindows
