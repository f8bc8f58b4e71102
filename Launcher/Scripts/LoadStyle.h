#pragma once
// The message box's button captions and styles. When the box starts, its
// three captions show the OK, cancel and third-button texts of LoadText in
// the current language, unless a style gave a caption before (a box shown
// with such a style in the frame it was made keeps the style's captions).
// SetStyle applies one entry of the style table: per button a visibility, a
// place among the buttons (left, middle, right) and, when the entry has one,
// a caption.
//
// The style table is the built-in resource at CONFIG_PATH, read on the
// first SetStyle: {"Style_Retry": {"BtnOK": {"Align": 2, "Show": true}, ...},
// ...}, styles and buttons by their enum names. The shipped table gives no
// captions ("Desc"), so every box reads its captions in one language with
// its text.
// Style_Default changes nothing; without a table "LoadConfig is null" is
// logged; a style the table lacks (or gives no buttons) logs "LoadConfig,
// Can not find type:<name>,please check it"; either way the buttons stay as
// the message box set them.
//
// Serialized fields: the paths of "_btn_ignore", "_btn_update",
// "_btn_package" and of their captions "_label_ignore", "_label_update",
// "_label_package" below the window. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "Engine/Ui/Button.h"
#include "Engine/Ui/Text.h"
#include "Launcher/Scripts/ChildRef.h"

namespace Launcher {

class LoadStyle : public Engine::Behaviour {
public:
    static constexpr const char* CONFIG_PATH = "RawBytes/UIStyle/Style.json";

    enum class StyleEnum {
        Style_Default = 0,
        Style_QuitApp = 1,
        Style_RestartApp = 2,
        Style_Retry = 3,
        Style_StartUpdate_Notice = 4,
        Style_DownLoadApk = 5,
        Style_Clear = 6,
        Style_DownZip = 7,
    };
    enum class BtnEnum { BtnOK = 0, BtnIgnore = 1, BtnOther = 2 };
    enum class Alignment { Left = 0, Middle = 1, Right = 2 };
    struct StyleItem {
        Alignment Align = Alignment::Middle;
        bool Show = true;
        std::string Desc;
    };
    using StyleEntry = std::map<BtnEnum, StyleItem>;
    using StyleTable = std::map<StyleEnum, StyleEntry>;

    static const char* StyleName(StyleEnum style);

    void Awake() override;
    void Start() override;
    void SetStyle(StyleEnum style);
    void SerializeFields(Engine::FieldSerializer& fields) override;

    // The style table read from the resource; null when it is missing or
    // does not read (an error names why). Tests only call it directly.
    static std::shared_ptr<const StyleTable> ReadTable(const std::string& json, const std::string& origin);

private:
    ChildRef<Engine::Button> _btn_ignore, _btn_update, _btn_package;
    ChildRef<Engine::Text> _label_ignore, _label_update, _label_package;
    std::shared_ptr<const StyleTable> loadConfig;
    bool _configRead = false;
    bool _captioned = false;  // a style entry gave a caption
};

}  // namespace Launcher
