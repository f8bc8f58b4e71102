/*
 * Follows a translated text from its table to the label. The CSV reader splits the table into
 * rows, LanguageSource takes languages from the header and terms from the rows, Localization
 * answers for the current language, and Localize puts the answer into the Text on the same object.
 * The right-to-left fix is tested alone and again at the end of that path. Localization is reached
 * through static calls and keeps state between them, so the fixture resets it on both sides of a
 * test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Localization/CsvReader.h"
#include "Engine/Localization/LanguageSource.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Localization/Localize.h"
#include "Engine/Localization/RightToLeft.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Ui/Text.h"

namespace LocalizationTest {

using Rows = std::vector<std::vector<std::string>>;

TEST(Csv, ReadsQuotedFieldsDoubledQuotesAndEveryLineEnd) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // A line end closes a row but adds no blank one at the end of the text, while a trailing comma
    // does add an empty field. Inside quotes, commas and line breaks are kept as they are, and a
    // doubled quote stands for one. A leading byte order mark is dropped, and a quote left open
    // runs to the end of the text.
    const Case cases[] = {
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"k,\"one, two\"", {{"k", "one, two"}}},
        {"k,\"line\r\nbreak\"\nz,1", {{"k", "line\r\nbreak"}, {"z", "1"}}},
        {"k,\"say \"\"hi\"\"\"", {{"k", "say \"hi\""}}},
        {"k,,\n", {{"k", "", ""}}},
        {"\xEF\xBB\xBFKey,English", {{"Key", "English"}}},
        {"k,\"open", {{"k", "open"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::Csv::Read(c.text), c.rows) << c.text;
    EXPECT_EQ(Engine::Csv::Read("a;\"b;c\"", ';'), (Rows{{"a", "b;c"}}));
}

TEST(RightToLeft, ReversesTheLineButKeepsLeftToRightRunsInOrder) {
    EXPECT_EQ(Engine::RightToLeft::Fix("\xD7\x90\xD7\x91"), "\xD7\x91\xD7\x90");  // אב -> בא
    // The line turns round as a whole, but 3.5 and OK are each still read from left to right.
    EXPECT_EQ(Engine::RightToLeft::Fix("\xD7\x90 3.5 OK"), "OK 3.5 \xD7\x90");
    // Each line is turned on its own. Brackets are mirrored as well: reversing alone would leave
    // the first line with its brackets facing outwards.
    EXPECT_EQ(Engine::RightToLeft::Fix("(\xD7\x90)\n\xD7\x91!"), "(\xD7\x90)\n!\xD7\x91");
    // Both a language name and a culture code are understood.
    EXPECT_TRUE(Engine::RightToLeft::IsRightToLeft("Arabic"));
    EXPECT_TRUE(Engine::RightToLeft::IsRightToLeft("he-IL"));
    EXPECT_FALSE(Engine::RightToLeft::IsRightToLeft("English"));
}

// Key, Type and Desc are not languages. Menu/Quit has a quoted comma and no Japanese or Hebrew
// text, and the last row has no key. The tests below rely on these gaps.
const char* kTable =
    "Key,Type,Desc,English [en],Japanese [ja],Hebrew [he]\r\n"
    "Menu/Play,Text,,Play,\"プレイ\",\xD7\x90\xD7\x91\r\n"
    "Menu/Quit,Text,,\"Quit, now\",,\r\n"
    ",Text,,orphan,,\r\n";

class Localized : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::Localization::ResetForTests();
        source = Engine::GameObject::Create("Localization")->AddComponent<Engine::LanguageSource>();
        source->ImportCsv(kTable);
    }
    void TearDown() override {
        // Reaches the object through the source, so a test must not destroy that source itself.
        // This happens before the reset, while Localization still has its state.
        Engine::DestroyImmediate(Engine::Handle<Engine::GameObject>(&source->gameObject()));
        Engine::Localization::ResetForTests();
    }
    Engine::Handle<Engine::LanguageSource> source;
};

TEST_F(Localized, ImportsLanguagesFromTheHeaderAndTermsFromTheRows) {
    EXPECT_EQ(source->GetLanguages(), (std::vector<std::string>{"English", "Japanese", "Hebrew"}));
    // The code comes from the brackets in the header, which are cut from the name: "Japanese [ja]"
    // gives Japanese and ja.
    EXPECT_EQ(source->Languages()[1].Code, "ja");
    EXPECT_EQ(source->TermCount(), 2u) << "a row without a term is skipped";
    EXPECT_FALSE(Engine::Localization::SetCurrentLanguage("German"));
    // A refused switch leaves the current language alone, and none has been chosen yet.
    EXPECT_EQ(Engine::Localization::CurrentLanguage(), "");
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("ja"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Play"), "プレイ");
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Quit"), "") << "no Japanese text";
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Quit"), "Quit, now");
}

TEST_F(Localized, AMergedTableAddsLanguagesAndKeepsOtherColumns) {
    // This table lacks Type and Desc and puts German before English, so columns must be matched by
    // name, not position. A term that exists gets the new English text and keeps its Japanese one.
    source->ImportCsv("Key,German,English\nMenu/Play,Spielen,Start\nMenu/New,Neu,New\n");
    EXPECT_EQ(source->GetLanguages(), (std::vector<std::string>{"English", "Japanese", "Hebrew", "German"}));
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("Japanese"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Play"), "プレイ");
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Play"), "Start");
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("German"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/New"), "Neu");
    // German stays the current language here, so this shows what a lookup gives when its language
    // is switched off under it.
    source->SetLanguageEnabled("German", false);
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/New"), "") << "a disabled language gives nothing";
    EXPECT_FALSE(Engine::Localization::HasLanguage("German"));
}

TEST_F(Localized, ALanguageSwitchRefreshesEveryLocalizedComponent) {
    std::vector<Engine::Handle<Engine::Text>> texts;
    std::vector<std::string> seen;
    // One term is used twice, which shows that components are refreshed one by one and not once
    // per term.
    for (const char* term : {"Menu/Play", "Menu/Quit", "Menu/Play"}) {
        auto object = Engine::GameObject::Create("Label");
        texts.push_back(object->AddComponent<Engine::Text>());
        auto localize = object->AddComponent<Engine::Localize>();
        localize->SetOnLocalized([&seen](const std::string& t) { seen.push_back(t); });
        localize->SetTerm(term);
    }
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(texts[0]->text(), "Play");
    EXPECT_EQ(texts[1]->text(), "Quit, now");
    EXPECT_EQ(texts[2]->text(), "Play");
    // Drops the calls made so far, so that only those of the Hebrew switch are counted.
    seen.clear();
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("Hebrew"));
    EXPECT_EQ(texts[0]->text(), "\xD7\x91\xD7\x90") << "right-to-left, fixed for layout";
    EXPECT_EQ(texts[1]->text(), "Quit, now") << "no Hebrew text: left as it was";
    // The two Menu/Play labels were called; Menu/Quit has no Hebrew text, so its callback stays
    // silent.
    EXPECT_EQ(seen.size(), 2u);
    texts[2]->gameObject().SetActive(false);
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(texts[2]->text(), "\xD7\x91\xD7\x90") << "an inactive component is not refreshed";
}

TEST_F(Localized, SourcesImportTheirTablesThroughTheLoadAssetHook) {
    std::vector<std::string> asked;
    // Notes each request with the asset type it asks for, and answers null for every path but
    // Extra.
    Engine::Localization::SetAssetLoader([&](const std::string& path, const Engine::Type& type) {
        asked.push_back(path + ":" + type.Name());
        return path == "Extra" ? std::make_shared<Engine::TextAsset>("Extra", "Key,French\nMenu/Play,Jouer\n")
                               : nullptr;
    });
    auto object = Engine::GameObject::Create("Tables");
    auto tables = object->AddComponent<Engine::LanguageSource>();
    const nlohmann::json fields{{"tables", {"Extra", "Missing"}}};
    Engine::FieldSerializer reader = Engine::FieldSerializer::Reader(fields, "test");
    // Fills the list of tables from JSON, as it must be known before Initialize asks for them.
    tables->SerializeFields(reader);
    tables->Initialize();
    tables->Initialize();  // imported once
    // The second Initialize asks only for Missing: a table that was loaded is not read again,
    // while one that was not found is tried once more.
    EXPECT_EQ(asked, (std::vector<std::string>{"Extra:TextAsset", "Missing:TextAsset", "Missing:TextAsset"}));
    ASSERT_TRUE(Engine::Localization::SetCurrentLanguage("French"));
    EXPECT_EQ(Engine::Localization::GetTranslation("Menu/Play"), "Jouer");
    Engine::DestroyImmediate(object);
    // The languages a source brought in go away with its object.
    EXPECT_FALSE(Engine::Localization::HasLanguage("French"));
}

}  // namespace LocalizationTest
