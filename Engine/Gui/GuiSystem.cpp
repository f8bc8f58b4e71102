/*
 * Runs the GUI pass: it readies the ImGui context, fonts and style, feeds in the queued input,
 * calls the drawers and hands the resulting geometry to the overlay. ImGui works in GUI units
 * throughout, so screen size and pointer are divided by the pass's scale on the way in, and the
 * overlay multiplies by the same scale on the way out. The context is created by the first pass
 * that has a drawer, and fonts are rebuilt when the scale differs from the atlas's. The overlay is
 * installed in the frame renderer while drawers are registered.
 */
#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Device/Clipboard.h"
#include "Engine/Device/Screen.h"
#include "Engine/Gui/GuiInput.h"
#include "Engine/Gui/GuiOverlay.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiState.h"
#include "Engine/Render/FontLibrary.h"
#include "Engine/Render/FrameRenderer.h"

namespace Engine {
namespace {

struct Drawer {
    int id;
    std::function<void()> onGui;
};

struct System {
    std::vector<Drawer> drawers;
    int nextId = 1;
    int passes = 0;
    bool wantsPointer = false;
    ImGuiContext* context = nullptr;
    std::string clipboard;  // what GetClipboardText answers points into it
    GuiOverlay overlay;
};

System& Held() {
    static System& system = *new System();  // leaked: ProcessState.h
    return system;
}

// ImGui gets a bare pointer, so the text is stored in the system state, where it outlives this
// call; the next call replaces it.
const char* GetClipboard(void*) {
    Held().clipboard = Clipboard::Text();
    return Held().clipboard.c_str();
}

void SetClipboard(void*, const char* text) { Clipboard::SetText(text ? text : ""); }

// The characters of the fixed texts that need the CJK face; the rest of the
// GUI's text is Latin.
constexpr const char* kCjkGlyphs = "参数";

// Fonts are rasterised at the pass's pixel scale, so scaled text stays sharp.
void BuildFonts(float pixelScale) {
    // Needs a current context. With a 14 unit font at scale 2, glyphs are rasterised at 28 pixels,
    // FontGlobalScale of 0.5 lays them out as 14 units, and the overlay's scaling brings them back
    // to 28 pixels.
    Detail::GuiState& gui = Detail::Gui();
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    const float pixels = gui.skin.fontSize * pixelScale;
    // Clearing the atlas destroyed the fonts these pointed to.
    gui.regular = gui.bold = nullptr;
    FontLibrary::Match latin, cjk;
    if (FontLibrary::FindFamily(FontLibrary::LatinFamily, latin) && std::filesystem::exists(latin.File)) {
        ImFontConfig config;
        config.FontNo = latin.Index;
        gui.regular = io.Fonts->AddFontFromFileTTF(latin.File.c_str(), pixels, &config);
        if (FontLibrary::FindFamily(FontLibrary::CjkFamily, cjk) && std::filesystem::exists(cjk.File)) {
            // The atlas keeps only a pointer to the ranges, so they must live until
            // GetTexDataAsRGBA32 below; a plain local would be gone by then.
            static ImVector<ImWchar> ranges;  // read when the atlas builds
            ranges.clear();
            ImFontGlyphRangesBuilder builder;
            builder.AddText(kCjkGlyphs);
            builder.BuildRanges(&ranges);
            ImFontConfig merge;
            // Merging adds the glyphs to the font added just before, so this must directly follow
            // the Latin face. Were the bold face added first, the glyphs would go into that one.
            merge.MergeMode = true;
            merge.FontNo = cjk.Index;
            io.Fonts->AddFontFromFileTTF(cjk.File.c_str(), pixels, &merge, ranges.Data);
        }
        // The bold face is looked for in the Latin file's own folder. When it is absent, gui.bold
        // stays null and DrawRichText imitates bold.
        std::filesystem::path bold = std::filesystem::path(latin.File).replace_filename("DejaVuSans-Bold.ttf");
        if (std::filesystem::exists(bold)) gui.bold = io.Fonts->AddFontFromFileTTF(bold.c_str(), pixels);
    }
    // Without a usable Latin file, ImGui's built-in font keeps the GUI readable.
    if (!gui.regular) {
        ImFontConfig config;
        config.SizePixels = pixels;
        gui.regular = io.Fonts->AddFontDefault(&config);
    }
    unsigned char* pixelsData = nullptr;
    int width = 0, height = 0;
    // This call builds the atlas, so every font has to be added before it.
    io.Fonts->GetTexDataAsRGBA32(&pixelsData, &width, &height);
    io.Fonts->SetTexID(nullptr);
    io.FontGlobalScale = 1 / pixelScale;
    gui.atlasScale = pixelScale;
    // Tells holders of anything derived from the old atlas, such as the cached text layouts, that
    // it is out of date.
    ++gui.atlasGeneration;
}

void EnsureContext() {
    System& system = Held();
    if (system.context) return;
    system.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file: the callers keep their own layout
    io.LogFilename = nullptr;
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    // Lets one draw list hold more vertices than a 16-bit index can reach; each command then
    // carries its own vertex offset, which the overlay's Command keeps.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
}

// Discards the message ImGui reports for each thing it has to close.
void IgnoreRecovery(void*, const char*, ...) {}

// Runs in every pass, so changed skin colours and padding show in the next one. A padding of 4
// gives windows 8 on each side and framed widgets 6 across and 4 down.
void ApplySkin() {
    const GuiSkin& skin = Detail::Gui().skin;
    ImGuiStyle& style = ImGui::GetStyle();
    // Square corners: every fill is then one rectangle, which the overlay draws fastest.
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.ChildRounding = 0;
    style.ScrollbarRounding = 0;
    style.GrabRounding = 0;
    style.WindowPadding = {skin.padding * 2, skin.padding * 2};
    style.FramePadding = {skin.padding * 1.5f, skin.padding};
    style.ItemSpacing = {skin.padding, skin.padding};
    style.ScrollbarSize = 10;
    auto set = [&](ImGuiCol col, std::uint32_t rgba) {
        style.Colors[col] = ImGui::ColorConvertU32ToFloat4(Detail::ImColor(rgba));
    };
    set(ImGuiCol_Text, skin.text);
    set(ImGuiCol_WindowBg, skin.window);
    set(ImGuiCol_ChildBg, 0);
    set(ImGuiCol_Border, skin.border);
    set(ImGuiCol_Button, skin.button);
    set(ImGuiCol_ButtonHovered, skin.buttonHovered);
    set(ImGuiCol_ButtonActive, skin.buttonActive);
    set(ImGuiCol_FrameBg, skin.field);
    set(ImGuiCol_FrameBgHovered, skin.field);
    set(ImGuiCol_FrameBgActive, skin.field);
    set(ImGuiCol_SliderGrab, skin.buttonHovered);
    set(ImGuiCol_SliderGrabActive, skin.buttonActive);
    set(ImGuiCol_CheckMark, skin.selected);
    set(ImGuiCol_Header, skin.selected);
}

}  // namespace

namespace Detail {

GuiState& Gui() {
    static GuiState& state = *new GuiState();  // leaked: ProcessState.h
    return state;
}

std::uint32_t ImColor(std::uint32_t rgba) {
    // Reverses the byte order: 0x3A3F4AFF becomes 0xFF4A3F3A, with red in the lowest byte and
    // alpha in the highest.
    return ((rgba >> 24) & 0xFF) | (((rgba >> 16) & 0xFF) << 8) | (((rgba >> 8) & 0xFF) << 16) | ((rgba & 0xFF) << 24);
}

}  // namespace Detail

int GuiSystem::AddDrawer(std::function<void()> onGui) {
    System& system = Held();
    system.drawers.push_back({system.nextId, std::move(onGui)});
    FrameRenderer::SetOverlay(&system.overlay);
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer drawer.
    return system.nextId++;
}

void GuiSystem::RemoveDrawer(int id) {
    System& system = Held();
    std::erase_if(system.drawers, [id](const Drawer& d) { return d.id == id; });
    // Another overlay may have been installed since; only our own is taken out.
    if (system.drawers.empty() && FrameRenderer::CurrentOverlay() == &system.overlay)
        FrameRenderer::SetOverlay(nullptr);
    if (system.drawers.empty()) system.overlay.Clear();
}

int GuiSystem::DrawerCount() { return static_cast<int>(Held().drawers.size()); }
int GuiSystem::PassCount() { return Held().passes; }
bool GuiSystem::WantsPointer() { return Held().wantsPointer; }

void GuiSystem::RunPass(float deltaSeconds) {
    System& system = Held();
    if (system.drawers.empty()) return;
    EnsureContext();
    Detail::GuiState& gui = Detail::Gui();
    // Copied once, so layout, pointer and overlay use one scale even if passScale changes while
    // the drawers run.
    const float scale = gui.passScale;
    if (gui.atlasScale != scale) BuildFonts(scale);
    ApplySkin();

    ImGuiIO& io = ImGui::GetIO();
    // A screen 1920 pixels wide at scale 2 is 960 units wide. The lower bound of 1 keeps the size
    // positive when there is no screen area.
    io.DisplaySize = {std::max(1, Screen::Width()) / scale, std::max(1, Screen::Height()) / scale};
    // ImGui requires a time step above zero, which a paused or repeated frame might not give.
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    const GuiInput::Pointer pointer = GuiInput::TakePointer();
    io.MousePos = {pointer.Position.x / scale, pointer.Position.y / scale};
    io.MouseDown[0] = pointer.Down;
    io.MouseWheel = GuiInput::TakeWheel();
    if (std::string text = GuiInput::TakeText(); !text.empty()) io.AddInputCharactersUTF8(text.c_str());

    ImGui::NewFrame();
    GuiRecorder::BeginPass();
    gui.inPass = true;
    gui.passScaleTaken = false;
    // A copy: a drawer may add or remove drawers.
    const std::vector<Drawer> drawers = system.drawers;
    // Working from the copy, a drawer added during the pass first runs in the next one, and a
    // drawer removed during it still runs in this one.
    for (const Drawer& drawer : drawers) {
        try {
            drawer.onGui();
        } catch (const std::exception& e) {
            Console::Error(std::string("GUI: a drawer failed: ") + e.what());
        } catch (...) {
            Console::Error("GUI: a drawer failed.");
        }
    }
    gui.inPass = false;
    ImGui::ErrorCheckEndFrameRecover(IgnoreRecovery);  // windows a failed drawer left open
    ImGui::Render();
    GuiRecorder::EndPass();
    // ImGui's draw data is good only until the next NewFrame, so the overlay has to copy it now.
    system.overlay.Take(ImGui::GetDrawData(), scale, gui.atlasGeneration);
    system.wantsPointer = io.WantCaptureMouse;
    ++system.passes;
}

void GuiSystem::ResetForTests() {
    System& system = Held();
    if (FrameRenderer::CurrentOverlay() == &system.overlay) FrameRenderer::SetOverlay(nullptr);
    system.overlay.Clear();
    system.drawers.clear();
    system.passes = 0;
    system.wantsPointer = false;
    if (system.context) ImGui::DestroyContext(system.context);
    system.context = nullptr;
    // The font pointers belonged to the destroyed context's atlas. The fresh state also sets
    // atlasScale to 0, which makes the next pass build fonts for its new context.
    Detail::Gui() = Detail::GuiState{};
    Detail::ResetWidgetState();
    GuiInput::ResetForTests();
    GuiRecorder::ResetForTests();
}

}  // namespace Engine
