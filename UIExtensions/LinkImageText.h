#pragma once
// A UI text with two extra tags for the game's windows:
//
//   <a href=TARGET>words</a>
//       "words" show in the link colour (#3ca74b); a click on them, or up to
//       addHeight units above or below their line, reports TARGET through
//       onHrefClick. The text opens it with Application::OpenURL on its own
//       (http and https only); game logic may add further listeners.
//   <quad name=SPRITE size=N width=W />
//       an image of SPRITE, N units square, laid over the text where the tag
//       stands (the tag itself shows as one blank cell). N may be written as
//       a percentage of the font size ("50%"). The images are child objects
//       of the text, made as needed and kept for re-use: surplus ones are
//       disabled, not destroyed. Sprites come from funLoadSprite when it is
//       set, else from the built-in resources by name.
// LinkMarkup.h holds the exact grammar of both tags.
//
// The tags are read again whenever the string, the rectangle, a layout
// setting or the fonts measuring it changed, after the frame's updates or
// when Mesh() is asked for, or at once through SetVerticesDirty. The links' click areas and the images' places follow
// from the text's character mesh (Mesh()), one quad per character that
// shows (TextVertices.h), so rich text must stay on.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Ui/BuiltinSprites.h"
#include "Engine/Ui/IPointerClickHandler.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/Text.h"
#include "Engine/Ui/UiEvent.h"
#include "Engine/Ui/VertexHelper.h"

class LinkImageText : public Engine::Text, public Engine::IPointerClickHandler {
public:
    struct HrefInfo {
        int matchStartIdx = 0, matchEndIdx = 0;  // of the link text in the output text, before colouring
        int startIndex = 0, endIndex = 0;        // first and last vertex of the link text
        std::string name;                        // the target
        std::vector<Engine::ScreenRect> boxes;   // click areas in local space, one per line
    };
    using HrefClickEvent = Engine::UiEvent<const std::string&>;
    using SpriteLoader = std::function<Engine::NamedSprite(const std::string& name)>;

    static constexpr const char* LinkColorOpen = "<color=#3ca74b>";
    static constexpr const char* LinkColorClose = "</color>";

    static SpriteLoader funLoadSprite;

    float addHeight = 45;

    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    const std::string& OutputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& HrefInfos() const { return m_HrefInfos; }
    const std::vector<Engine::Handle<Engine::Image>>& ImagesPool() const { return m_ImagesPool; }

    // Reads the tags of the current text again: the output text, the images.
    void SetVerticesDirty();
    // The character mesh of the output text, rebuilt first when dirty; it
    // places the images and the links' click areas.
    const Engine::VertexHelper& Mesh();

    // What the renderer draws: the output text, each image tag a blank cell.
    const std::string& DisplayText() const override { return _displayText; }

    // An image size as the tag gives it: units, or a percentage of the font
    // size; none when it does not read as a number.
    static std::optional<float> ParseImageSize(std::string_view size, float fontSize);

    // "addHeight", and Text's.
    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Awake() override;
    void LateUpdate() override;
    void OnPointerClick(const Engine::PointerEventData& eventData) override;

private:
    std::string GetOutputText();
    void UpdateQuadImage();
    void RebuildMesh();
    // The output text's prefix as drawn, and how many quads it makes.
    std::string ToDisplay(std::string_view output) const;
    int QuadCount(std::string_view output) const;
    // The rectangle's pivot (0..1), and where local (0, 0) lies in canvas units.
    Engine::Vector2 Pivot() const;
    Engine::Vector2 LocalOrigin() const;

    static std::string s_TextBuilder;

    std::string m_OutputText, _displayText;
    std::vector<Engine::Handle<Engine::Image>> m_ImagesPool;
    std::vector<int> m_ImagesVertexIndex;
    std::vector<HrefInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;

    Engine::VertexHelper _mesh;
    bool _meshDirty = true;
    // What the tags were last read from.
    std::string _readText;
    Engine::TextLayoutSettings _readSettings;
    unsigned _readMeasure = 0;
    Engine::ScreenRect _readRect;
};
