/*
 * Applies a named style to a message box: the captions, visibility and order of its three buttons,
 * taken from a JSON table. Awake resolves the button and label references that Start and SetStyle
 * use. SetStyle reads the table through ReadTable on first need; once it has set a caption, Start
 * leaves out the default captions from LoadText.
 */
#include "Launcher/Scripts/LoadStyle.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/JsonInput.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Launcher/Scripts/LoadText.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(LoadStyle, Engine::Behaviour);

namespace {

// Positions must match the StyleEnum values: StyleName indexes this array with the enum, and
// ReadTable casts the index back. ButtonNames depends on BtnEnum in the same way.
constexpr std::array<const char*, 8> StyleNames{
    "Style_Default",     "Style_QuitApp", "Style_RestartApp", "Style_Retry", "Style_StartUpdate_Notice",
    "Style_DownLoadApk", "Style_Clear",   "Style_DownZip"};
constexpr std::array<const char*, 3> ButtonNames{"BtnOK", "BtnIgnore", "BtnOther"};

// The resource path of CONFIG_PATH: built-in resources are named without their extension.
std::string ResourcePath() {
    std::string path = LoadStyle::CONFIG_PATH;
    return path.substr(0, path.rfind('.'));
}

}  // namespace

// A negative value becomes a huge index in the cast, so the one comparison covers both ends.
const char* LoadStyle::StyleName(StyleEnum style) {
    const auto index = static_cast<size_t>(style);
    return index < StyleNames.size() ? StyleNames[index] : "Unknown";
}

// All or nothing: one bad value, such as an Align of 3, throws, is logged and gives null for the
// whole table. Absent styles and buttons are skipped, and unknown names are ignored.
std::shared_ptr<const LoadStyle::StyleTable> LoadStyle::ReadTable(const std::string& json, const std::string& origin) {
    auto table = std::make_shared<StyleTable>();
    try {
        const nlohmann::json document = nlohmann::json::parse(json);
        if (!document.is_object()) throw std::invalid_argument("not a JSON object");
        for (size_t s = 0; s < StyleNames.size(); ++s) {
            auto entry = document.find(StyleNames[s]);
            if (entry == document.end()) continue;
            // Created even if no button follows; SetStyle treats such an empty entry as not found.
            StyleEntry& buttons = (*table)[static_cast<StyleEnum>(s)];
            for (size_t b = 0; b < ButtonNames.size(); ++b) {
                auto item = entry->find(ButtonNames[b]);
                if (item == entry->end()) continue;
                StyleItem read;
                const auto found = item->find("Align");
                // An absent Align means 1, the middle of the range 0 to 2 checked next.
                const int align = found == item->end() ? 1 : Engine::JsonNumber<int>(*found);
                if (align < 0 || align > 2)
                    throw std::invalid_argument(std::string(ButtonNames[b]) + " has no alignment " +
                                                std::to_string(align));
                read.Align = static_cast<Alignment>(align);
                // value() supplies the default only for an absent key; a wrong type throws into
                // the handler below.
                read.Show = item->value("Show", true);
                read.Desc = item->value("Desc", std::string());
                buttons[static_cast<BtnEnum>(b)] = read;
            }
        }
    } catch (const std::exception& e) {
        Engine::Console::Error("[LoadStyle] The style table '" + origin + "' can not be read: " + e.what());
        return nullptr;
    }
    return table;
}

// A path that finds nothing leaves its reference null, and Start and SetStyle skip that button or
// label.
void LoadStyle::Awake() {
    for (auto* ref : {&_btn_ignore, &_btn_update, &_btn_package}) ref->Resolve(transform());
    for (auto* ref : {&_label_ignore, &_label_update, &_label_package}) ref->Resolve(transform());
}

void LoadStyle::Start() {
    if (_captioned) return;  // a style's captions set before the start stay
    const LoadText& texts = LoadText::Instance();
    if (_label_ignore) _label_ignore->SetText(texts.Label_Btn_Ignore);
    if (_label_update) _label_update->SetText(texts.Label_Btn_Update);
    if (_label_package) _label_package->SetText(texts.Label_Btn_Package);
}

void LoadStyle::SetStyle(StyleEnum style) {
    if (style == StyleEnum::Style_Default) return;
    if (!_configRead) {
        // Set before the read, so a missing or broken table is tried once and later calls only log
        // the error.
        _configRead = true;
        if (auto asset = Engine::Resources::LoadText(ResourcePath()))
            loadConfig = ReadTable(asset->Text(), CONFIG_PATH);
    }
    if (!loadConfig) {
        Engine::Console::Error("LoadConfig is null");
        return;
    }
    auto entry = loadConfig->find(style);
    if (entry == loadConfig->end() || entry->second.empty()) {
        Engine::Console::Error(std::string("LoadConfig, Can not find type:") + StyleName(style) + ",please check it");
        return;
    }
    std::vector<std::pair<Alignment, Engine::Button*>> places;
    for (const auto& [button, item] : entry->second) {
        auto& ref = button == BtnEnum::BtnOK ? _btn_update : button == BtnEnum::BtnIgnore ? _btn_ignore : _btn_package;
        auto& label = button == BtnEnum::BtnOK       ? _label_update
                      : button == BtnEnum::BtnIgnore ? _label_ignore
                                                     : _label_package;
        // An empty Desc keeps the present caption. A caption is set even if the button itself was
        // not found.
        if (label && !item.Desc.empty()) {
            label->SetText(item.Desc);
            _captioned = true;
        }
        if (!ref) continue;
        ref->gameObject().SetActive(item.Show);
        places.emplace_back(item.Align, ref.Get());
    }
    // Placed from the left, so each later move leaves the earlier places as they are.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Gathered alignments 2, 0 and 1 are applied as 0, 1, 2. Hidden buttons are placed too.
    for (const auto& [align, button] : places) button->transform().SetSiblingIndex(static_cast<int>(align));
}

// Only the paths are serialized; Awake finds the targets from them.
void LoadStyle::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("_btn_ignore", _btn_ignore.Path);
    fields.Field("_btn_update", _btn_update.Path);
    fields.Field("_btn_package", _btn_package.Path);
    fields.Field("_label_ignore", _label_ignore.Path);
    fields.Field("_label_update", _label_update.Path);
    fields.Field("_label_package", _label_package.Path);
}

}  // namespace Launcher
