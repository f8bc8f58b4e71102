/*
 * Draws the active UI graphics through an SDL renderer, into a window or into a surface in memory.
 * DrawFrame clears, collects and sorts the graphics, draws them, lets the overlay draw on top and
 * then drops cached textures; Present shows the result in a window. Uploaded images and rendered
 * text blocks are cached between frames and stamped with the frame number, and an entry without
 * the current stamp is destroyed. UI positions count from the bottom and SDL's from the top, so y
 * is flipped both when drawing and when passing on mouse input.
 */
#include "Engine/Render/FrameRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Assets/Texture2D.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Render/TextBlock.h"
#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/MaskableGraphic.h"
#include "Engine/Ui/PointerInput.h"
#include "Engine/Ui/Text.h"

namespace Engine {
namespace {

// Clamped before the cast, so colours beyond 0..1 saturate instead of wrapping round; 0.5 becomes
// 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// The window fits the display: the target scaled down to 90 % of its height.
SDL_Point WindowSize(int width, int height) {
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {width, height};
    // The width is limited to 90 % as well, and 1.0 keeps a small target from being enlarged. A
    // target 2000 high on a display with 1000 usable rows scales by 0.45.
    const float scale = std::min({1.0f, usable.w * 0.9f / width, usable.h * 0.9f / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

// Shared by all renderers and not owned: it must stay alive, or be reset to null, for as long as a
// renderer may draw, pump events or be released.
FrameRenderer::Overlay* overlay = nullptr;  // main thread only

// Lives for one DrawFrame only; the canvas is kept because it maps the graphic's rectangle to the
// screen.
struct Drawable {
    int Order;
    Graphic* Item;
    Canvas* Of;
};

}  // namespace

void FrameRenderer::SetOverlay(Overlay* value) { overlay = value; }
FrameRenderer::Overlay* FrameRenderer::CurrentOverlay() { return overlay; }

bool FrameRenderer::CanOpenWindow() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // These two drivers start without a real screen, so a successful video start does not prove
    // that a window could be seen.
    const bool display = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                         SDL_GetNumVideoDisplays() > 0;
    return display;
}

FrameRenderer::FrameRenderer(Target target, int width, int height, const std::string& title)
    : _target(target), _width(std::max(1, width)), _height(std::max(1, height)) {
    // The destructor does not run when a constructor throws, so what was made so far is released
    // here. The error text is read first because the SDL calls in Release may replace it.
    auto fail = [this](const std::string& what) {
        const std::string reason = SDL_GetError();
        Release();
        throw Exception("FrameRenderer: " + what + ": " + reason);
    };
    if (target == Target::Window) {
        if (!CanOpenWindow()) throw Exception("FrameRenderer: no display to open a window on");
        const SDL_Point size = WindowSize(_width, _height);
        _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, 0);
        if (!_window) fail("the window could not be opened");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!_renderer) fail("the window has no renderer");
        // Drawing uses target coordinates even when the window is smaller; SDL scales the output
        // and maps mouse positions back.
        SDL_RenderSetLogicalSize(_renderer, _width, _height);
    } else {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!_surface) fail("the off-screen surface could not be made");
        // The renderer draws straight into `_surface`, which therefore has to outlive it.
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) fail("the software renderer could not start");
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

FrameRenderer::~FrameRenderer() { Release(); }

// The order matters: textures belong to the renderer and go before it, the overlay drops what it
// holds while the renderer still exists, and the surface and window go after the renderer that
// draws into them. The cleared pointers make a second call harmless.
void FrameRenderer::Release() {
    for (auto& [text, cached] : _texts) SDL_DestroyTexture(cached.Texture);
    for (auto& [id, cached] : _textures) SDL_DestroyTexture(cached.Texture);
    _texts.clear();
    _textures.clear();
    if (_renderer && overlay) overlay->Forget(_renderer);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    _renderer = nullptr;
    _surface = nullptr;
    _window = nullptr;
}

void FrameRenderer::DrawFrame() {
    // Advanced before drawing, so entries used in this frame differ from those last used in the
    // previous one.
    ++_frame;
    SDL_SetRenderDrawColor(_renderer, Channel(_clearColor.r), Channel(_clearColor.g), Channel(_clearColor.b),
                           Channel(_clearColor.a));
    SDL_RenderClear(_renderer);

    std::vector<Drawable> drawables;
    // The predicate only collects: it answers false even for a graphic it keeps, so no component
    // counts as found.
    Detail::SceneRuntime::FindActiveComponent([&](Component& c) {
        auto* graphic = dynamic_cast<Graphic*>(&c);
        if (!graphic || !graphic->IsActiveAndEnabled()) return false;
        Canvas* canvas = graphic->GetCanvas();
        if (canvas && canvas->IsActiveAndEnabled())
            drawables.push_back({canvas->EffectiveSortingOrder(), graphic, canvas});
        return false;
    });
    // Stable, so graphics of equal order keep the order in which they were collected, and later
    // ones cover earlier ones.
    std::stable_sort(drawables.begin(), drawables.end(),
                     [](const Drawable& a, const Drawable& b) { return a.Order < b.Order; });
    for (const Drawable& d : drawables) {
        if (auto* image = dynamic_cast<Image*>(d.Item))
            DrawImage(*image, *d.Of);
        else if (auto* text = dynamic_cast<Text*>(d.Item))
            DrawText(*text, *d.Of);
        else if (auto* mesh = dynamic_cast<MaskableGraphic*>(d.Item))
            DrawMesh(*mesh, *d.Of);
    }
    if (overlay) overlay->Draw(_renderer, _width, _height);
    // Must follow all drawing: until then an entry still in use may not have its stamp for this
    // frame.
    DropUnused();
    // SDL queues draw calls; flushing puts them into the surface, which ReadPixel reads directly.
    SDL_RenderFlush(_renderer);
}

void FrameRenderer::Present() {
    if (_window) SDL_RenderPresent(_renderer);
}

SDL_Texture* FrameRenderer::Upload(const Texture2D& texture) {
    // Pixels are uploaded when an id has no texture yet and reused afterwards. Pixels changed
    // under the same id therefore show only once the entry has been dropped.
    CachedTexture& cached = _textures[texture.Id()];
    if (!cached.Texture) {
        cached.Texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.Width(),
                                           texture.Height());
        if (!cached.Texture) return nullptr;
        // The last argument is the length of a row in bytes, at four bytes a pixel.
        SDL_UpdateTexture(cached.Texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
        SDL_SetTextureBlendMode(cached.Texture, SDL_BLENDMODE_BLEND);
    }
    cached.LastFrame = _frame;
    return cached.Texture;
}

void FrameRenderer::DrawImage(const Image& image, const Canvas& canvas) {
    const Color& color = image.color();
    if (color.a <= 0) return;
    const ScreenRect screen = canvas.CanvasToScreen(image.VisibleRect());
    if (screen.width <= 0 || screen.height <= 0) return;
    // In a frame 1080 high, a rectangle at y 100 with height 50 gets its top edge at 1080 - 100 -
    // 50 = 930.
    const SDL_FRect to{screen.x, static_cast<float>(_height) - screen.y - screen.height, screen.width, screen.height};

    const Texture2D* texture = image.Texture().get();
    if (!texture) {
        // An opaque fill needs no blending, which the software renderer pays for per pixel.
        SDL_SetRenderDrawBlendMode(_renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
        SDL_RenderFillRectF(_renderer, &to);
        return;
    }
    SDL_Texture* uploaded = Upload(*texture);
    if (!uploaded) return;
    // The sprite's rectangle counts from the texture's bottom left; rows run from the top.
    float sx = 0, sy = 0, sw = static_cast<float>(texture->Width()), sh = static_cast<float>(texture->Height());
    if (const Sprite* sprite = image.sprite().get()) {
        const Engine::Rect& r = sprite->TextureRect();
        sx = r.X, sw = r.Width, sh = r.Height;
        sy = static_cast<float>(texture->Height()) - r.Y - r.Height;
    }
    const Vector2 span = image.VisibleSpan();
    // The span holds the start and end of the visible part as fractions of the width. For a sprite
    // 200 wide at x 10, a span of 0.25 to 0.75 copies 100 pixels from x 60. The minimum of 1 keeps
    // a very thin part from becoming an empty source.
    const SDL_Rect from{static_cast<int>(std::lround(sx + sw * span.x)), static_cast<int>(std::lround(sy)),
                        std::max(1, static_cast<int>(std::lround(sw * (span.y - span.x)))),
                        std::max(1, static_cast<int>(std::lround(sh)))};
    // The tint is state of the cached texture, which several images may share, so it is set before
    // each copy.
    SDL_SetTextureColorMod(uploaded, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(uploaded, Channel(color.a));
    SDL_RenderCopyF(_renderer, uploaded, &from, &to);
}

void FrameRenderer::DrawText(const Text& text, const Canvas& canvas) {
    if (text.DisplayText().empty() || text.color().a <= 0) return;
    const ScreenRect screen = canvas.CanvasToScreen(text.Rect());
    // Drawn from the layout the UI finds characters in (TextBlock.h); the block sits in the rectangle as its lines do.
    TextBlockRequest request;
    request.Text = text.DisplayText();
    request.Layout = text.LayoutSettings();
    request.TextColor = text.color();
    request.Width = text.Rect().width;
    const int horizontal = request.Layout.HorizontalAlign, vertical = request.Layout.VerticalAlign;

    // The key gathers the inputs that decide the block's pixels, with numbers as raw bytes.
    // Vertical alignment is left out because it only moves the finished block. A new setting that
    // changes the pixels must be added here, or the old texture would go on being drawn.
    std::string key = request.Text;
    for (float v : {request.Layout.PixelsPerUnit, request.Layout.FontSize, request.Width, request.TextColor.r,
                    request.TextColor.g, request.TextColor.b, request.TextColor.a})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (int v : {request.Layout.RichText ? 1 : 0, request.Layout.Bold ? 1 : 0, request.Layout.Wrap ? 1 : 0,
                  request.Layout.HorizontalAlign})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);

    // Looked up by address; comparing the key as well catches a different text that now lives at
    // the same address.
    CachedText& cached = _texts[&text];
    cached.LastFrame = _frame;
    // A block that could not be made leaves a null texture, so it is tried again in the next
    // frame.
    if (cached.Key != key || !cached.Texture) {
        if (cached.Texture) SDL_DestroyTexture(cached.Texture);
        cached = {key, nullptr, 0, 0, _frame};
        if (SDL_Surface* block = RenderTextBlock(_fonts, request)) {
            cached.Texture = SDL_CreateTextureFromSurface(_renderer, block);
            cached.Width = block->w;
            cached.Height = block->h;
            SDL_FreeSurface(block);
            if (cached.Texture) SDL_SetTextureBlendMode(cached.Texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!cached.Texture) return;
    const float top = static_cast<float>(_height) - screen.y - screen.height;
    // Alignment 0 puts the block at the left, 1 in the centre and 2 at the right: with 300 pixels
    // to spare, 1 shifts it by 150. A block wider than its rectangle gets a negative shift and
    // sticks out.
    const float x = screen.x + (screen.width - static_cast<float>(cached.Width)) * static_cast<float>(horizontal) / 2;
    const float y = top + (screen.height - static_cast<float>(cached.Height)) * static_cast<float>(vertical) / 2;
    // Whole pixel positions keep the glyphs from being blurred by resampling.
    const SDL_FRect to{std::round(x), std::round(y), static_cast<float>(cached.Width),
                       static_cast<float>(cached.Height)};
    SDL_RenderCopyF(_renderer, cached.Texture, nullptr, &to);
}

// Anything not drawn in this frame loses its texture and is built again when it returns. Destroyed
// texts thus need no notice, as their addresses serve only as keys and are not followed.
void FrameRenderer::DropUnused() {
    std::erase_if(_texts, [this](auto& entry) {
        if (entry.second.LastFrame == _frame) return false;
        SDL_DestroyTexture(entry.second.Texture);
        return true;
    });
    std::erase_if(_textures, [this](auto& entry) {
        if (entry.second.LastFrame == _frame) return false;
        SDL_DestroyTexture(entry.second.Texture);
        return true;
    });
}

bool FrameRenderer::PumpEvents() {
    if (_target != Target::Window) return true;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The loop goes on after a quit, so the queue is emptied and the overlay still sees the
        // event.
        if (event.type == SDL_QUIT) open = false;
        // The overlay comes first; an event it takes does not reach the UI.
        if (overlay && overlay->HandleEvent(event)) continue;
        // Only dragging with the left button held is passed on; plain hovering is not.
        if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_LMASK)) {
            PointerInput::Push({PointerAction::Kind::Move,
                                {static_cast<float>(event.motion.x), static_cast<float>(_height - 1 - event.motion.y)},
                                PointerButton::Left});
            continue;
        }
        if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) continue;
        // Every button other than right and middle counts as left, extra side buttons included.
        const PointerButton button = event.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Right
                                     : event.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                                                : PointerButton::Left;
        // The renderer's logical size maps the mouse to frame pixels; the UI counts from the bottom.
        const Vector2 at{static_cast<float>(event.button.x), static_cast<float>(_height - 1 - event.button.y)};
        PointerInput::Push(
            {event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Kind::Down : PointerAction::Kind::Up, at, button});
    }
    return open;
}

// The caller frees the surface. With a window, capture between DrawFrame and Present, because SDL
// treats the back buffer as invalid once it has been presented.
SDL_Surface* FrameRenderer::CaptureSurface() const {
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) return nullptr;
    if (_surface) {
        // Without this the blit would blend with the empty copy instead of taking over colour and
        // alpha unchanged.
        SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(_surface, nullptr, copy, nullptr);
    } else if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels, copy->pitch) != 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

// Here y counts from the top, unlike UI positions. Outside the frame the answer is transparent
// black.
FrameRenderer::Pixel FrameRenderer::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    if (_surface) {
        // Rows are stepped by pitch, not by width * 4, because a surface may pad them.
        const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch;
        const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    Pixel pixel{0, 0, 0, 0};
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return pixel;
}

bool FrameRenderer::SavePng(const std::filesystem::path& file) const {
    SDL_Surface* frame = CaptureSurface();
    // A failed capture counts as a failed save, and SDL_image reports its errors through
    // SDL_GetError too.
    const bool saved = frame && IMG_SavePNG(frame, file.string().c_str()) == 0;
    if (frame) SDL_FreeSurface(frame);
    if (!saved)
        Console::Error("FrameRenderer: the screenshot '" + file.string() + "' could not be written: " + SDL_GetError());
    return saved;
}

}  // namespace Engine
