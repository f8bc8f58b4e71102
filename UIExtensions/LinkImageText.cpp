/*
 * Turns a text's link and image tags into a rich-text string plus vertex numbers, then reads the
 * built character mesh at those numbers to place images and click boxes. SetVerticesDirty is the
 * first stage: it parses the tags, sets up the pooled images and marks the mesh dirty. RebuildMesh
 * is the second and depends on the numbers the first one left. Mesh() runs whichever stage is due,
 * and both LateUpdate and OnPointerClick go through it. The two stages agree only as long as
 * QuadCount predicts exactly the quads that PopulateTextVertices makes, four vertices for each
 * character that is not white space.
 */
#include "UIExtensions/LinkImageText.h"

#include <algorithm>
#include <charconv>

#include "Engine/App/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/RichTextMarkup.h"
#include "Engine/Ui/TextVertices.h"
#include "UIExtensions/LinkMarkup.h"

ENGINE_REGISTER_COMPONENT(LinkImageText, Engine::Text, Engine::IPointerClickHandler);

LinkImageText::SpriteLoader LinkImageText::funLoadSprite;
// One buffer shared by all instances; GetOutputText clears it before use and returns a copy, so
// nothing in it has to last between calls.
std::string LinkImageText::s_TextBuilder;

namespace {

// An image tag as drawn: one cell that shows nothing, so the text keeps a
// place (and a quad) for the image laid over it.
constexpr std::string_view ImagePlaceholder = "<color=#00000000>M</color>";

}  // namespace

// At a font size of 30, "50%" gives 15 and "24" gives 24.
std::optional<float> LinkImageText::ParseImageSize(std::string_view size, float fontSize) {
    const bool percent = !size.empty() && size.back() == '%';
    if (percent) size.remove_suffix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
    // The whole string has to be read: "12px" stops early and gives none, as does an empty string.
    if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
    return percent ? value / 100 * fontSize : value;
}

void LinkImageText::SerializeFields(Engine::FieldSerializer& fields) {
    Text::SerializeFields(fields);
    fields.Field("addHeight", addHeight);
}

void LinkImageText::Awake() {
    m_OnHrefClick.AddListener([](const std::string& target) { Engine::Application::OpenURL(target); });
}

void LinkImageText::LateUpdate() { Mesh(); }

void LinkImageText::SetVerticesDirty() {
    // The inputs are copied so that Mesh() can tell by comparison when the tags need reading
    // again.
    _readText = text();
    _readSettings = LayoutSettings();
    _readMeasure = Engine::TextMeasure::Generation();
    _readRect = Rect();
    UpdateQuadImage();
    _meshDirty = true;
}

const Engine::VertexHelper& LinkImageText::Mesh() {
    if (text() != _readText || LayoutSettings() != _readSettings || Engine::TextMeasure::Generation() != _readMeasure ||
        !(Rect() == _readRect))
        SetVerticesDirty();
    // A separate test, because SetVerticesDirty may also have been called directly, with no input
    // differing any more.
    if (_meshDirty) RebuildMesh();
    return _mesh;
}

std::string LinkImageText::ToDisplay(std::string_view output) const {
    std::string display;
    size_t at = 0;
    for (const LinkMarkup::ImageTag& tag : LinkMarkup::FindImageTags(output)) {
        display.append(output, at, tag.position - at);
        display += ImagePlaceholder;
        at = tag.position + tag.length;
    }
    display.append(output, at);
    return display;
}

// Counts the characters left once rich-text tags are parsed away, with each image tag counting as
// its one placeholder M. "Hi", a space and an image tag make 3 quads, the space making none.
int LinkImageText::QuadCount(std::string_view output) const {
    const std::u32string characters = Engine::Detail::ParseRichText(ToDisplay(output), SupportRichText()).Characters;
    return static_cast<int>(
        std::count_if(characters.begin(), characters.end(), [](char32_t c) { return !Engine::IsTextWhiteSpace(c); }));
}

std::string LinkImageText::GetOutputText() {
    s_TextBuilder.clear();
    m_HrefInfos.clear();
    const std::string& source = text();
    size_t at = 0;
    for (const LinkMarkup::LinkTag& tag : LinkMarkup::FindLinkTags(source)) {
        s_TextBuilder.append(source, at, tag.position - at);
        const std::string_view linkText = tag.text;
        HrefInfo info;
        // Byte offsets into the text without colour tags; the colouring below shifts them when it
        // inserts.
        info.matchStartIdx = static_cast<int>(s_TextBuilder.size());
        info.matchEndIdx = info.matchStartIdx + static_cast<int>(linkText.size());
        const int before = QuadCount(s_TextBuilder);
        // With 2 quads before the link and 4 in it, the vertices run from 8 to 23, both included.
        // The colour tags added later make no quads, so these numbers stay right.
        info.startIndex = before * 4;
        info.endIndex = (before + QuadCount(linkText)) * 4 - 1;
        info.name = tag.target;
        m_HrefInfos.push_back(std::move(info));
        s_TextBuilder += linkText;
        at = tag.position + tag.length;
    }
    s_TextBuilder.append(source, at);

    std::string output = s_TextBuilder;
    const size_t openLength = std::string_view(LinkColorOpen).size();
    const size_t bothLength = openLength + std::string_view(LinkColorClose).size();
    // Going left to right, each link already coloured has moved the rest by both tags, 15 + 8 = 23
    // bytes. The second link therefore opens at its start + 23 and closes at its end + 38.
    for (size_t k = 0; k < m_HrefInfos.size(); ++k) {
        output.insert(static_cast<size_t>(m_HrefInfos[k].matchStartIdx) + bothLength * k, LinkColorOpen);
        output.insert(static_cast<size_t>(m_HrefInfos[k].matchEndIdx) + bothLength * k + openLength, LinkColorClose);
    }
    return output;
}

Engine::Vector2 LinkImageText::Pivot() const {
    const Engine::Handle<Engine::RectTransform> own = gameObject().GetComponent<Engine::RectTransform>();
    return own ? own->Pivot() : Engine::Vector2{0, 0};
}

// A rectangle at x 100, 200 wide with pivot 0.5, has its local zero at 200.
Engine::Vector2 LinkImageText::LocalOrigin() const {
    const Engine::ScreenRect rect = Rect();
    const Engine::Vector2 pivot = Pivot();
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

// Pairs the tags with the pool by position: the first tag takes the first image, and so on.
// RebuildMesh relies on the same pairing between m_ImagesVertexIndex and m_ImagesPool.
void LinkImageText::UpdateQuadImage() {
    m_OutputText = GetOutputText();
    _displayText = ToDisplay(m_OutputText);
    m_ImagesVertexIndex.clear();
    const Engine::Vector2 pivot = Pivot();

    size_t count = 0;
    for (const LinkMarkup::ImageTag& tag : LinkMarkup::FindImageTags(m_OutputText)) {
        const std::string_view before = std::string_view(m_OutputText).substr(0, tag.position);
        // With 3 quads before the tag, its cell has vertices 12 to 15 and 15 is stored.
        m_ImagesVertexIndex.push_back(QuadCount(before) * 4 + 3);  // the last corner of its cell

        // Handles of destroyed images are dropped first, so an emptied pool is filled again from
        // the children.
        std::erase_if(m_ImagesPool, [](const Engine::Handle<Engine::Image>& image) { return !image; });
        // Images already on direct children are adopted before new ones are made.
        if (m_ImagesPool.empty())
            for (const Engine::Transform* child : transform().Children())
                for (const Engine::Handle<Engine::Image>& image : child->gameObject().GetComponents<Engine::Image>())
                    m_ImagesPool.push_back(image);
        if (m_ImagesPool.size() <= count) {
            Engine::Handle<Engine::GameObject> object = Engine::GameObject::Create("Image");
            object->transform().SetParent(&transform());
            object->transform().SetLocalPosition({0, 0, 0});
            object->transform().SetLocalRotation(Engine::Quaternion::Identity());
            object->transform().SetLocalScale(Engine::Vector3::One());
            // Anchored at the text's pivot, so its anchored position is in the text's local space.
            auto rect = object->AddComponent<Engine::RectTransform>();
            rect->SetAnchorMin(pivot);
            rect->SetAnchorMax(pivot);
            rect->SetPivot({0.5f, 0.5f});
            rect->SetAnchoredPosition({0, 0});
            m_ImagesPool.push_back(object->AddComponent<Engine::Image>());
        }

        Engine::Image& image = *m_ImagesPool[count];
        const std::string name(tag.name);
        // A pooled image that already shows a sprite of this name is not loaded again.
        if (!image.sprite() || image.sprite()->Name() != name) {
            const Engine::NamedSprite loaded = funLoadSprite ? funLoadSprite(name) : Engine::BuiltinSprites::Load(name);
            image.SetSprite(loaded.sprite);
            image.SetTexture(loaded.texture);
        }
        // A size that does not read as a number leaves the image at the size it had.
        if (const std::optional<float> size = ParseImageSize(tag.size, FontSize()))
            if (Engine::Handle<Engine::RectTransform> rect = image.gameObject().GetComponent<Engine::RectTransform>())
                rect->SetSizeDelta({*size, *size});
        // A re-used image may have been disabled by an earlier text with fewer tags.
        image.SetEnabled(true);
        ++count;
    }
    for (size_t i = count; i < m_ImagesPool.size(); ++i)
        if (m_ImagesPool[i]) m_ImagesPool[i]->SetEnabled(false);
}

void LinkImageText::RebuildMesh() {
    _meshDirty = false;
    _mesh.Clear();
    // Drawn from the display text, the form QuadCount counted, so the stored vertex numbers fit
    // this mesh.
    Engine::PopulateTextVertices(*this, _displayText, _mesh);
    const int vertexCount = _mesh.CurrentVertCount();

    Engine::UIVertex vertex;
    for (size_t i = 0; i < m_ImagesVertexIndex.size() && i < m_ImagesPool.size(); ++i) {
        const int e = m_ImagesVertexIndex[i];
        // The mesh may hold fewer quads than were counted; an image whose cell is not in it stays
        // where it was.
        if (e >= vertexCount || !m_ImagesPool[i]) continue;
        const auto rect = m_ImagesPool[i]->gameObject().GetComponent<Engine::RectTransform>();
        // Read before the collapse below overwrites this corner.
        _mesh.PopulateUIVertex(vertex, e);
        if (rect) {
            const Engine::Vector2 size = rect->SizeDelta();
            // For an image with a centred pivot this puts its lower left corner on the cell's
            // corner: a corner at (40, 10) and a size of 20 give a centre of (50, 20).
            rect->SetAnchoredPosition({vertex.position.x + size.x * 0.5f, vertex.position.y + size.y * 0.5f});
        }
        // The placeholder collapses onto its first corner.
        Engine::UIVertex first;
        _mesh.PopulateUIVertex(first, e - 3);
        for (int k = e - 2; k <= e; ++k) {
            _mesh.PopulateUIVertex(vertex, k);
            vertex.position = first.position;
            _mesh.SetUIVertex(vertex, k);
        }
    }
    // The numbers serve one build; SetVerticesDirty fills them again before the next.
    m_ImagesVertexIndex.clear();

    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        // A link that starts beyond the mesh keeps no boxes, so no click can hit it.
        if (info.startIndex >= vertexCount) continue;
        auto lowered = [&](int index) {
            _mesh.PopulateUIVertex(vertex, index);
            return Engine::Vector2{vertex.position.x, vertex.position.y - addHeight};
        };
        const Engine::Vector2 start = lowered(info.startIndex);
        float minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
        // The corners were lowered by addHeight, so adding it twice to the height extends the box
        // equally both ways: corners from 0 to 30 with addHeight 45 give a box from -45 to 75.
        auto close = [&] { info.boxes.push_back({minX, minY, maxX - minX, maxY - minY + 2 * addHeight}); };
        // The link's last vertex is left out, as the other three corners of an upright quad
        // already span it.
        for (int i = info.startIndex; i < info.endIndex && i < vertexCount; ++i) {
            const Engine::Vector2 p = lowered(i);
            if (p.x < minX) {
                close();  // a line break
                minX = maxX = p.x;
                minY = maxY = p.y;
            } else {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
        // The loop closes a box only when it meets a new line, so the last one is closed here.
        close();
    }
}

void LinkImageText::OnPointerClick(const Engine::PointerEventData& eventData) {
    const Engine::Camera* camera = eventData.PressEventCamera ? &*eventData.PressEventCamera : nullptr;
    const std::optional<Engine::Vector2> point = Engine::Camera::ScreenToView(camera, eventData.Position);
    if (!point) return;
    // The boxes are filled by the mesh build, so it is brought up to date before they are tested.
    Mesh();
    const Engine::Vector2 origin = LocalOrigin();
    const Engine::Vector2 local{point->x - origin.x, point->y - origin.y};
    for (const HrefInfo& info : m_HrefInfos)
        for (const Engine::ScreenRect& box : info.boxes)
            if (local.x >= box.x && local.x <= box.x + box.width && local.y >= box.y && local.y <= box.y + box.height) {
                // The boxes of neighbouring lines can overlap because of addHeight; the link that
                // comes first in the text wins, and one click reports one target.
                m_OnHrefClick.Invoke(info.name);
                return;
            }
}
