/*
 * Builds the overlay's windows under "Information" as pairs of path and window. Most are a title
 * and a function returning rows of name and text; the window calls that function at every draw, so
 * no row is cached and a changed value shows on the next pass. The sensor windows add two switches
 * and ask for readings only while the sensor is on, and the quality window can change the engine's
 * level. The rows mix values read from the engine with fixed texts, so a row by itself does not
 * prove a live reading.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/InformationWindows.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceSupport.h"
#include "Engine/Device/GraphicsInfo.h"
#include "Engine/Device/Input.h"
#include "Engine/Device/QualitySettings.h"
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
// Two decimals in every case, so 1 reads "1.00"; Number below gives the shortest text that reads
// back as the same float, 0.02f as "0.02".
std::string F2(float value) { return fmt::format("{:.2f}", value); }
std::string Number(float value) { return fmt::format("{}", value); }
std::string Vector(const Engine::DeviceVector2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string Vector(const Engine::DeviceVector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

// The separator goes in front of an item once there is text, so none leads or trails: a, b and c
// become "a; b; c", and an empty list gives an empty text. `describe` must return a std::string,
// since a literal is joined to its result with +.
template <class T, class Describe>
std::string Joined(const std::vector<T>& items, Describe describe) {
    std::string text;
    for (const T& item : items) text += (text.empty() ? "" : "; ") + describe(item);
    return text;
}

// `level` is a fraction, so 0.5 reads "50%". A negative one counts as no reading and is tested
// first; otherwise it would show as a negative percentage.
std::string BatteryLevel(float level) { return level < 0 ? "Unavailable" : fmt::format("{:.0f}%", level * 100); }

// One window of titled sections of rows read at every draw.
class FactsWindow final : public Base {
public:
    using Section = std::pair<std::string, std::function<Rows()>>;
    // Sections are drawn in the order given here. Each row function must be set, as a draw calls
    // it without a test and an empty std::function throws.
    explicit FactsWindow(std::vector<Section> sections) : _sections(std::move(sections)) {}

protected:
    void OnDrawScrollableWindow() override {
        // The call below is qualified because this class's own type named Section hides the
        // inherited function. The rows are made inside the section's body and drawn from the
        // returned temporary, which lives until the loop ends.
        for (const auto& [title, rows] : _sections)
            Base::Section(title, [&] {
                for (const auto& [name, value] : rows()) DrawItem(name, value);
            });
    }

private:
    std::vector<Section> _sections;
};

// Wraps one row function as a window with a single section. The function is stored, not run, so
// creating the windows reads nothing from the device.
std::shared_ptr<IDebuggerWindow> Facts(std::string title, std::function<Rows()> rows) {
    return std::make_shared<FactsWindow>(std::vector<FactsWindow::Section>{{std::move(title), std::move(rows)}});
}

Rows SystemRows() {
    // One snapshot feeds the five "Supports" rows at the end, so they describe the same moment;
    // the other values are asked for one by one.
    const Engine::SupportFacts supports = Engine::DeviceSupport::Supports();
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
            {"Battery Status", std::string(Engine::BatteryStatusName(Engine::DeviceSupport::BatteryStatus()))},
            {"Battery Level", BatteryLevel(Engine::DeviceSupport::BatteryLevel())},
            {"Supports Audio", Bool(supports.audio)},
            {"Supports Location Service", Bool(supports.locationService)},
            {"Supports Accelerometer", Bool(supports.accelerometer)},
            {"Supports Gyroscope", Bool(supports.gyroscope)},
            {"Supports Vibration", Bool(supports.vibration)}};
}

// Several rows are fixed for this platform and only look like readings, among them the platform,
// the install mode and the two "Is Playing" and "Splash Screen Is Finished" flags. "Is Focused" is
// derived: it is the opposite of the application being paused. "Is Debug Build" shows the
// development flag.
Rows EnvironmentRows() {
    return {
        {"Product Name", ""},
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

// Serves both the current and the supported resolution rows, so the supported list holds just the
// mode in use.
std::string Resolution() {
    return fmt::format("{} x {} @ {}Hz", Screen::Width(), Screen::Height(), Screen::RefreshRate());
}

// Inches and centimetres are each converted from the pixel count, not one from the other's rounded
// text, so rounding to two decimals does not add up.
std::string Length(int pixels) {
    return fmt::format("{} px / {:.2f} in / {:.2f} cm", pixels,
                       Utility::Converter::GetInchesFromPixels(static_cast<float>(pixels)),
                       Utility::Converter::GetCentimetersFromPixels(static_cast<float>(pixels)));
}

// The two named settings are special values of the same integer, so they are tested before the
// number is printed; without that they would appear as bare numbers. Anything else is shown as it
// is, with no unit.
std::string SleepTimeout(int timeout) {
    if (timeout == Screen::SystemSetting) return "System Setting";
    if (timeout == Screen::NeverSleep) return "Never Sleep";
    return std::to_string(timeout);
}

// Size, density, orientation, sleep timeout and safe area are read at each draw. The full-screen,
// brightness, cursor and auto-rotation rows are constants: they do not follow a change of the
// screen's state, and "Brightness" reads "1.00" whatever the device shows.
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
    // Taken once, so the many rows below that use it agree with each other. The device's names,
    // its version and the memory size come from SystemInfo instead.
    const Engine::GraphicsFacts g = Engine::GraphicsInfo::Current();
    // The threading flag fills two rows, so they cannot disagree. The shader level holds major and
    // minor in one number, split by ten: 45 reads "Shader Model 4.5", 50 reads "Shader Model 5.0".
    Rows rows{{"Device ID", std::to_string(g.deviceId)},
              {"Device Name", SystemInfo::GraphicsDeviceName()},
              {"Device Vendor ID", std::to_string(g.vendorId)},
              {"Device Vendor", SystemInfo::GraphicsDeviceVendor()},
              {"Device Type", g.deviceType},
              {"Device Version", SystemInfo::GraphicsDeviceVersion()},
              {"Memory Size", fmt::format("{} MB", SystemInfo::GraphicsMemorySize())},
              {"Multi Threaded", Bool(g.multiThreaded)},
              {"Rendering Threading Mode", g.multiThreaded ? "MultiThreaded" : "Direct"},
              {"HRD Display Support Flags", "None"},
              {"Shader Level", fmt::format("Shader Model {}.{}", g.shaderLevel / 10, g.shaderLevel % 10)}};
    // What the stand-in's renderer has no notion of reads as empty, zero or False.
    for (const char* title :
         {"Global Maximum LOD", "Global Render Pipeline", "Min OpenGLES Version", "Active Tier", "Active Color Gamut"})
        rows.emplace_back(title, "");
    // Rows are drawn in the order they are added, which is why read and fixed values alternate
    // from here on instead of being grouped by source. A new row goes where it should appear.
    rows.emplace_back("Preserve Frame Buffer Alpha", "False");
    rows.emplace_back("NPOT Support", g.npotSupport);
    rows.emplace_back("Max Texture Size", std::to_string(g.maxTextureSize));
    rows.emplace_back("Supported Render Target Count", std::to_string(g.supportedRenderTargetCount));
    rows.emplace_back("Supported Random Write Target Count", "0");
    rows.emplace_back("Copy Texture Support", "None");
    rows.emplace_back("Uses Reversed ZBuffer", Bool(g.usesReversedZBuffer));
    rows.emplace_back("Max Cubemap Size", std::to_string(g.maxCubemapSize));
    rows.emplace_back("Graphics UV Starts At Top", Bool(g.uvStartsAtTop));
    rows.emplace_back("Constant Buffer Offset Alignment", "0");
    // Neighbouring rows with the same fixed text share a loop. To give one of them a real value,
    // take it out of the list and split the loop there, or its place in the window changes.
    for (const char* title :
         {"Has Hidden Surface Removal On GPU", "Has Dynamic Uniform Array Indexing In Fragment Shaders",
          "Has Mip Max Level", "Uses Load Store Actions"})
        rows.emplace_back(title, "False");
    // These limits are the fixed text "0", not a measured zero, although "Supports Compute Shader"
    // further down is read from the device and may be True.
    for (const char* title :
         {"Max Compute Buffer Inputs Compute", "Max Compute Buffer Inputs Domain", "Max Compute Buffer Inputs Fragment",
          "Max Compute Buffer Inputs Geometry", "Max Compute Buffer Inputs Hull", "Max Compute Buffer Inputs Vertex",
          "Max Compute Work Group Size", "Max Compute Work Group Size X", "Max Compute Work Group Size Y",
          "Max Compute Work Group Size Z"})
        rows.emplace_back(title, "0");
    rows.emplace_back("Supports Sparse Textures", "False");
    rows.emplace_back("Supports 3D Textures", Bool(g.supports3DTextures));
    rows.emplace_back("Supports Shadows", Bool(g.supportsShadows));
    rows.emplace_back("Supports Raw Shadow Depth Sampling", "False");
    rows.emplace_back("Supports Compute Shader", Bool(g.supportsComputeShaders));
    rows.emplace_back("Supports Instancing", Bool(g.supportsInstancing));
    rows.emplace_back("Supports 2D Array Textures", Bool(g.supports2DArrayTextures));
    for (const char* title :
         {"Supports Motion Vectors", "Supports Cubemap Array Textures", "Supports 3D Render Textures"})
        rows.emplace_back(title, "False");
    // Printed through to_string, so this row and the multi-sampled textures row show a number,
    // unlike the True or False of the rows around them.
    rows.emplace_back("Supports Texture Wrap Mirror Once", std::to_string(g.supportsTextureWrapMirrorOnce));
    rows.emplace_back("Supports Graphics Fence", "False");
    rows.emplace_back("Supports Async Compute", "False");
    rows.emplace_back("Supports Multi-sampled Textures", std::to_string(g.supportsMultisampledTextures));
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

// Only the orientation is read, from the same call as in the screen window. The mouse, key and
// text composition rows are constants and do not react to input.
Rows InputSummaryRows() {
    return {{"Back Button Leaves App", "False"},
            {"Device Orientation", std::string(Engine::ScreenOrientationName(Screen::Orientation()))},
            {"Mouse Present", "False"},
            {"Mouse Position", Vector(Engine::DeviceVector3{})},
            {"Mouse Scroll Delta", Vector(Engine::DeviceVector2{})},
            {"Any Key", "False"},
            {"Any Key Down", "False"},
            {"Input String", ""},
            {"IME Is Selected", "False"},
            {"IME Composition Mode", "Auto"},
            {"Compensate Sensors", "True"},
            {"Composition Cursor Position", Vector(Engine::DeviceVector2{})},
            {"Composition String", ""}};
}

Rows TouchRows() {
    using Engine::Input;
    // The fields of one touch are parted by commas, which is why the touches themselves are joined
    // with semicolons. The order is position, movement, raw position, pressure, phase; the vectors
    // have two decimals, the pressure its shortest form.
    const auto touch = [](const Engine::TouchFacts& t) {
        return fmt::format("{}, {}, {}, {}, {}", Vector(t.position), Vector(t.deltaPosition), Vector(t.rawPosition),
                           Number(t.pressure), Engine::TouchPhaseName(t.phase));
    };
    return {{"Touch Supported", Bool(Input::TouchSupported())},
            {"Touch Pressure Supported", Bool(Input::TouchPressureSupported())},
            {"Stylus Touch Supported", Bool(Input::StylusTouchSupported())},
            {"Simulate Mouse With Touches", "True"},
            {"Multi Touch Enabled", Bool(Input::MultiTouchEnabled())},
            {"Touch Count", std::to_string(Input::TouchCount())},
            {"Touches", Joined(Input::Touches(), touch)}};
}

Rows AccelerationRows() {
    using Engine::Input;
    // Kept in a local so that the count and the list below come from the same events; two separate
    // calls could differ.
    const auto events = Input::AccelerationEvents();
    const auto event = [](const Engine::AccelerationEventFacts& e) {
        return fmt::format("{}, {}", Vector(e.acceleration), Number(e.deltaTime));
    };
    return {{"Acceleration", Vector(Input::Acceleration())},
            {"Acceleration Event Count", std::to_string(events.size())},
            {"Acceleration Events", Joined(events, event)}};
}

// Wraps an angle into one turn counted from 0 upwards. fmod keeps the sign of its input, hence the
// added turn for negatives: 450 gives 90, and -90 stays -90 after fmod and becomes 270.
float Degrees(float angle) {
    const float wrapped = std::fmod(angle, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

// Called by the sensor window only while the gyroscope is on. All rows come from one snapshot;
// just the attitude is wrapped by Degrees, since its parts are angles, while the other vectors
// keep their sign.
Rows GyroscopeRows() {
    const Engine::GyroscopeFacts g = Engine::Input::Gyroscope();
    return {{"Update Interval", Number(g.updateInterval)},
            {"Attitude",
             Vector(Engine::DeviceVector3{Degrees(g.attitude.x), Degrees(g.attitude.y), Degrees(g.attitude.z)})},
            {"Gravity", Vector(g.gravity)},
            {"Rotation Rate", Vector(g.rotationRate)},
            {"Rotation Rate Unbiased", Vector(g.rotationRateUnbiased)},
            {"User Acceleration", Vector(g.userAcceleration)}};
}

// Called only while the compass is on, from one snapshot. The timestamp is formatted directly
// because Number takes a float, which would cut the digits of a wider value.
Rows CompassRows() {
    const Engine::CompassFacts c = Engine::Input::Compass();
    return {{"Heading Accuracy", Number(c.headingAccuracy)},
            {"Magnetic Heading", Number(c.magneticHeading)},
            {"Raw Vector", Vector(c.rawVector)},
            {"Timestamp", fmt::format("{}", c.timestamp)},
            {"True Heading", Number(c.trueHeading)}};
}

// The gyroscope and compass windows: two switches of the sensor, then its
// readings while it is on.
class SensorWindow final : public Base {
public:
    // The sensor is known only through these functions, so one class serves both sensors.
    // `enabled` and `readings` are called while drawing and `enable` on a press, none of them
    // tested first, so all three must be set.
    SensorWindow(std::string title, std::function<bool()> enabled, std::function<void(bool)> enable,
                 std::function<Rows()> readings)
        : _title(std::move(title)),
          _enabled(std::move(enabled)),
          _enable(std::move(enable)),
          _readings(std::move(readings)) {}

protected:
    // Draws the switches first and the state after them. The readings are asked for only while the
    // sensor is on, so a sensor that is off shows the single "Enabled" row.
    void OnDrawScrollableWindow() override {
        Section(_title, [&] {
            Engine::Gui::BeginHorizontal();
            if (Engine::Gui::Button("Enable", {0, 30})) _enable(true);
            if (Engine::Gui::Button("Disable", {0, 30})) _enable(false);
            Engine::Gui::EndHorizontal();
            // Asked after the buttons, so a press in this pass is already passed on before the
            // state is read. The local keeps the "Enabled" row and the choice to draw readings in
            // step.
            const bool enabled = _enabled();
            DrawItem("Enabled", Bool(enabled));
            if (enabled)
                for (const auto& [name, value] : _readings()) DrawItem(name, value);
        });
    }

private:
    std::string _title;
    std::function<bool()> _enabled;
    std::function<void(bool)> _enable;
    std::function<Rows()> _readings;
};

// With no valid active scene, the name, path, build index and root count are not asked of it; the
// index then reads -1 and the count 0. The handle and the loaded flag are asked for in either
// case.
Rows SceneRows() {
    const Engine::Scene scene = Engine::SceneManager::GetActiveScene();
    return {{"Scene Count", std::to_string(Engine::SceneManager::SceneCount())},
            {"Scene Count In Build Settings", std::to_string(Engine::SceneManager::SceneCountInBuildSettings())},
            {"Active Scene Handle", std::to_string(scene.handle())},
            {"Active Scene Name", scene.IsValid() ? scene.Name() : ""},
            {"Active Scene Path", scene.IsValid() ? scene.Path() : ""},
            {"Active Scene Build Index", std::to_string(scene.IsValid() ? scene.BuildIndex() : -1)},
            {"Active Scene Is Dirty", "False"},
            {"Active Scene Is Loaded", Bool(scene.IsLoaded())},
            {"Active Scene Is Valid", Bool(scene.IsValid())},
            {"Active Scene Root Count", std::to_string(scene.IsValid() ? scene.RootCount() : 0)},
            {"Active Scene Is Sub Scene", "False"}};
}

// Works on its own copy, taken by value, so the caller's path stays as it was. Each backslash
// becomes a slash, one for one; doubled separators are not merged.
std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

Rows PathRows() {
    // With an error code, current_path returns an empty path on failure instead of throwing, so
    // the row is blank and the rest of the window still draws. The code itself is not looked at.
    std::error_code error;
    const std::string cwd = std::filesystem::current_path(error).string();
    // The data path fills two rows, its own and the streaming assets one. The cache path is made
    // here by adding "/cache" to the persistent path; nothing in this function checks that the
    // folder exists or creates it.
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
    // Some rows share a source and are no independent measurements: time since level load repeats
    // the time, smooth delta the delta, rendered frames the frame count, and the two fixed
    // unscaled rows the fixed ones. The two maximum steps and the capture rows are constants. The
    // realtime value skips Number, which would narrow it to a float.
    return {{"Time Scale", TimeScale(Time::TimeScale())},
            {"Realtime Since Startup", fmt::format("{}", Time::RealtimeSinceStartup())},
            {"Time Since Level Load", Number(Time::time())},
            {"Time", Number(Time::time())},
            {"Fixed Time", Number(Time::FixedTime())},
            {"Unscaled Time", Number(Time::UnscaledTime())},
            {"Fixed Unscaled Time", Number(Time::FixedTime())},
            {"Delta Time", Number(Time::DeltaTime())},
            {"Fixed Delta Time", Number(Time::FixedDeltaTime())},
            {"Unscaled Delta Time", Number(Time::UnscaledDeltaTime())},
            {"Fixed Unscaled Delta Time", Number(Time::FixedDeltaTime())},
            {"Smooth Delta Time", Number(Time::DeltaTime())},
            {"Maximum Delta Time", Number(0.3333333f)},
            {"Maximum Particle Delta Time", Number(0.03f)},
            {"Frame Count", std::to_string(Time::FrameCount())},
            {"Rendered Frame Count", std::to_string(Time::FrameCount())},
            {"Capture Framerate", "0"},
            {"Capture Delta Time", "0"},
            {"In Fixed Time Step", "False"}};
}

// The quality levels; choosing one switches the engine's level.
class QualityWindow final : public Base {
protected:
    // Draws the level choice first and then the facts of the level. Unlike the row windows it acts
    // on the engine, so its steps must stay in this order.
    void OnDrawScrollableWindow() override {
        using Engine::QualitySettings;
        const std::vector<std::string> names = QualitySettings::Names();
        const int current = QualitySettings::Level();
        Section("<b>Quality Level</b>", [&] {
            // The level is checked against the list before it is used as an index. The test for
            // negatives comes first because the cast would turn -1 into a huge number; a level
            // outside the list leaves the row blank.
            const bool known = current >= 0 && static_cast<std::size_t>(current) < names.size();
            DrawItem("Current Quality Level", known ? names[static_cast<std::size_t>(current)] : "");
            // The toggle returns its new state, which is kept for the next pass. It is drawn
            // before the grid, so a level chosen below is switched with the tick as it stands now.
            _applyExpensiveChanges =
                Engine::Gui::Toggle(_applyExpensiveChanges, "Apply expensive changes on quality level change.");
            const int chosen = Engine::Gui::SelectionGrid(current, names, 3);
            // The grid returns a selection on every pass, so without the comparison the level
            // would be set again at each draw. The name shown above came from `current` and
            // follows a new choice on the next pass.
            if (chosen != current) QualitySettings::SetLevel(chosen, _applyExpensiveChanges);
        });
        // Fetched after the grid, so that it is asked for once a choice in this pass has been
        // handed to the engine. The sections below share this one copy.
        const Engine::QualityLevelFacts q = QualitySettings::Current();
        Section("<b>Rendering Information</b>", [&] {
            DrawItem("Active Color Space", "Gamma");
            DrawItem("Desired Color Space", "Gamma");
            DrawItem("Max Queued Frames", "2");
            DrawItem("Pixel Light Count", std::to_string(q.pixelLightCount));
            DrawItem("Master Texture Limit", "0");
            DrawItem("Anisotropic Filtering", "Disable");
            DrawItem("Anti Aliasing", std::to_string(q.antiAliasing));
            for (const char* title :
                 {"Soft Particles", "Soft Vegetation", "Realtime Reflection Probes", "Billboards Face Camera Position"})
                DrawItem(title, "False");
            DrawItem("Resolution Scaling Fixed DPI Factor", "1");
            DrawItem("Texture Streaming Enabled", "False");
            DrawItem("Texture Streaming Add All Cameras", "False");
            for (const char* title :
                 {"Texture Streaming Memory Budget", "Texture Streaming Renderers Per Frame",
                  "Texture Streaming Max Level Reduction", "Texture Streaming Max File IO Requests"})
                DrawItem(title, "0");
        });
        Section("<b>Shadows Information</b>", [&] {
            DrawItem("Shadowmask Mode", "Shadowmask");
            // Derived from the distance, not read as a setting: a distance of 0 gives "Disable"
            // and 40 gives "All".
            DrawItem("Shadow Quality", q.shadowDistance > 0 ? "All" : "Disable");
            DrawItem("Shadow Resolution", "Low");
            DrawItem("Shadow Projection", "StableFit");
            DrawItem("Shadow Distance", std::to_string(q.shadowDistance));
            DrawItem("Shadow Near Plane Offset", "0");
            DrawItem("Shadow Cascades", std::to_string(q.shadowCascades));
            DrawItem("Shadow Cascade 2 Split", "0");
            DrawItem("Shadow Cascade 4 Split", Vector(Engine::DeviceVector3{}));
        });
        Section("<b>Other Information</b>", [&] {
            DrawItem("Skin Weights", "TwoBones");
            DrawItem("VSync Count", std::to_string(q.vSyncCount));
            DrawItem("LOD Bias", Number(q.lodBias));
            DrawItem("Maximum LOD Level", "0");
            DrawItem("Particle Raycast Budget", std::to_string(q.particleRaycastBudget));
            DrawItem("Async Upload Time Slice", "0 ms");
            DrawItem("Async Upload Buffer Size", "0 MB");
            DrawItem("Async Upload Persistent Buffer", "False");
        });
    }

private:
    // Belongs to the window, not to the engine: it starts unticked in each new window and has an
    // effect only at the next change of level.
    bool _applyExpensiveChanges = false;
};

}  // namespace

// Each call makes a new set of windows with their own state. A new page of plain facts needs a
// function returning Rows and one entry here; the slashes in the path place it in the window tree.
// For the two sensors, the lambda takes a fresh snapshot whenever the state is asked for, and the
// engine's setter is passed on as it is.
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
         std::make_shared<SensorWindow>(
             "<b>Input Gyroscope Information</b>", [] { return Engine::Input::Gyroscope().enabled; },
             Engine::Input::SetGyroscopeEnabled, GyroscopeRows)},
        {"Information/Input/Compass",
         std::make_shared<SensorWindow>(
             "<b>Input Compass Information</b>", [] { return Engine::Input::Compass().enabled; },
             Engine::Input::SetCompassEnabled, CompassRows)},
        {"Information/Other/Scene", Facts("<b>Scene Information</b>", SceneRows)},
        {"Information/Other/Path", Facts("<b>Path Information</b>", PathRows)},
        {"Information/Other/Time", Facts("<b>Time Information</b>", TimeRows)},
        {"Information/Other/Quality", std::make_shared<QualityWindow>()},
    };
}

}  // namespace RovuzoVurozarur::DebuggerWindows
