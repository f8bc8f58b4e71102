#pragma once
// Draws the frame: every canvas of the loaded scenes with SDL's renderer,
// into a window where a display exists or, headless, with SDL's software
// renderer into an off-screen surface (no video device needed). Either way
// the frame can be read back and written as a PNG screenshot.
//
// A frame: the target is cleared, then the active and enabled graphics on
// active and enabled canvases are drawn in ascending canvas sorting order
// and, within one order, in hierarchy order (scenes in load order, objects
// depth first), so what draws last is what pointers reach first
// (EventSystem.h). Images draw their visible part (fill) as their texture's
// sprite rectangle or as colour; texts draw through TextBlock.h, cached per
// text until something that changes their look changes; mesh graphics
// (Engine/Ui/MaskableGraphic.h) draw their triangles with their texture.
//
// The target has the screen's size (Engine/Device/Screen.h) when it is made;
// a window shows it scaled to fit the display. In a window, PumpEvents turns
// mouse presses and releases into PointerInput (Engine/Ui/PointerInput.h).
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Render/FontLibrary.h"
#include "Engine/Scene/Color.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

class Image;
class MaskableGraphic;
class Text;
class Texture2D;
class Canvas;

class FrameRenderer {
public:
    enum class Target { Offscreen, Window };

    // Throws Engine::Exception when SDL cannot make the target; a window
    // needs a video device, Offscreen never does.
    FrameRenderer(Target target, int width, int height, const std::string& title = "tileshell");
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Whether a window could be opened here (a video driver with a display).
    static bool CanOpenWindow();

    int Width() const { return _width; }
    int Height() const { return _height; }
    Target TargetKind() const { return _target; }

    void SetClearColor(const Color& color) { _clearColor = color; }
    // Draws the current scenes into the target.
    void DrawFrame();
    // A window shows the drawn frame; it can no longer be read back after.
    void Present();
    // Window: hands queued mouse input to PointerInput; false once the
    // window was asked to close. Offscreen: true, nothing to do.
    bool PumpEvents();

    // The last drawn frame (before Present in a window) as 8-bit RGBA.
    struct Pixel {
        std::uint8_t r, g, b, a;
        bool operator==(const Pixel&) const = default;
    };
    // x from the left, y from the top; transparent black outside the frame.
    Pixel ReadPixel(int x, int y) const;
    // Writes the last drawn frame; false (with an error on the console)
    // when it cannot be written.
    bool SavePng(const std::filesystem::path& file) const;

    // What is drawn over the scenes in every frame (the immediate-mode GUI)
    // and sees the window's input before the UI does. One at a time,
    // process-wide; the installer keeps it alive while installed.
    class Overlay {
    public:
        virtual ~Overlay() = default;
        virtual void Draw(SDL_Renderer* renderer, int width, int height) = 0;
        // True when the overlay takes the event (it then does not reach the UI).
        virtual bool HandleEvent(const SDL_Event& event) = 0;
        // The renderer is going away: drop what was made for it.
        virtual void Forget(SDL_Renderer* renderer) = 0;
    };
    static void SetOverlay(Overlay* overlay);
    static Overlay* CurrentOverlay();

    // Texts whose drawing is cached (for tests and diagnostics).
    size_t CachedTextCount() const { return _texts.size(); }

private:
    struct CachedText {
        std::string Key;
        SDL_Texture* Texture = nullptr;
        int Width = 0, Height = 0;
        std::uint64_t LastFrame = 0;
    };
    struct CachedTexture {
        SDL_Texture* Texture = nullptr;
        std::uint64_t LastFrame = 0;
    };

    void DrawImage(const Image& image, const Canvas& canvas);
    void DrawText(const Text& text, const Canvas& canvas);
    void DrawMesh(MaskableGraphic& graphic, const Canvas& canvas);
    // The texture uploaded to the renderer (once per texture), or null.
    SDL_Texture* Upload(const Texture2D& texture);
    void DropUnused();
    void Release();
    // The frame as a surface the caller frees; null when it cannot be read.
    SDL_Surface* CaptureSurface() const;

    Target _target;
    int _width, _height;
    Color _clearColor{0, 0, 0, 1};
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // the off-screen target
    SDL_Renderer* _renderer = nullptr;
    FontLibrary _fonts;
    std::unordered_map<const Text*, CachedText> _texts;
    std::unordered_map<std::uint64_t, CachedTexture> _textures;  // by Texture2D::Id
    std::uint64_t _frame = 0;
    std::vector<SDL_Vertex> _geometry;  // kept between meshes, so drawing them allocates nothing once warm
};

}  // namespace Engine
