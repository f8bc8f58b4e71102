// Numbers of a manifest and of a bundle's index are refused when they do not
// fit what they are read into, rather than converted to whatever the cast
// gives; and the packer ships only assets the loader reads.
#include <regex>

#include "BundleTestSupport.h"
#include "Engine/Bundles/BundleFile.h"
#include "Engine/Bundles/PackageManifest.h"
#include "Engine/Core/Exception.h"

namespace BundleTests {
namespace {

// Returns the message of an engine exception, or an empty string when nothing is thrown. The empty
// string contains none of the expected texts, so a read that wrongly succeeds fails the
// expectations. Exceptions of other types pass through.
std::string FailureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Engine::Exception& e) {
        return e.Message();
    }
    return "";
}

using BundleNumbers = BundleFixture;

TEST_F(BundleNumbers, AManifestNumberOutOfTheRangeOfItsFieldIsRefused) {
    Pack("v13", BuiltinDir());
    const std::string manifest = ReadText(BuiltinDir() / "Mirrowen_v13.manifest");
    // The unaltered manifest must read first, so that later failures can only come from the
    // changed number.
    ASSERT_NO_THROW(PackageManifest::FromJson(manifest));
    struct Case {
        const char* field;
        const char* value;
    };
    // The values sit at or far beyond a limit: 1.8446744073709552e19 is 2^64, one more than an
    // unsigned 64-bit integer holds, and 4294967296 is 2^32. The first is easy to miss, because
    // the largest 64-bit value itself rounds up to 2^64 as a double, so a plain comparison would
    // let it through.
    for (const Case& c : {Case{"Size", "1e30"}, Case{"Size", "-1"}, Case{"Size", "1.8446744073709552e19"},
                          Case{"CRC", "4294967296"}, Case{"CRC", "-1e300"}, Case{"Format", "1e300"}}) {
        const std::regex number("\"" + std::string(c.field) + "\": [0-9]+");
        const std::string altered = std::regex_replace(manifest, number, "\"" + std::string(c.field) + "\": " + c.value,
                                                       std::regex_constants::format_first_only);
        // Guards the test itself: if the pattern found no such field, the manifest would be
        // unchanged and the case would prove nothing.
        ASSERT_NE(altered, manifest) << c.field;
        const std::string failure = FailureOf([&] { PackageManifest::FromJson(altered); });
        EXPECT_NE(failure.find("The manifest is malformed: "), std::string::npos) << c.field << " " << c.value;
        EXPECT_NE(failure.find("is out of range"), std::string::npos) << c.field << " " << c.value << ": " << failure;
    }
}

TEST(BundleIndexNumbers, AnOffsetOrSizeOutOfRangeIsRefused) {
    // Each entry has one bad number beside a good one. A size of -4 matters because it would
    // become a huge value if converted to an unsigned type.
    for (const char* entry : {R"("offset":1e30,"size":4)", R"("offset":0,"size":-4)", R"("offset":-1e300,"size":4)"}) {
        const std::string index =
            std::string(R"({"bundle":"b","assets":[{"path":"a","type":"TextAsset",)") + entry + "}]}";
        std::string bytes = "TSBUNDLE";
        bytes += std::string("\x01\0\0\0", 4);
        // The length is computed because the entries differ in length; the index has to be
        // complete for its numbers to be read at all.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(index.size() >> (8 * i));
        bytes += index + "data";
        const std::string failure =
            FailureOf([&] { BundleFile::LoadFromMemory(Bytes(bytes.begin(), bytes.end()), "b"); });
        EXPECT_NE(failure.find("is out of range"), std::string::npos) << entry << ": " << failure;
    }
}

TEST_F(BundleNumbers, ThePackerRefusesAnAssetThatDoesNotReadAsItsKindOrABadAddress) {
    struct Case {
        const char* name;
        const char* asset;  // the asset entry of the one bundle
        const char* failure;
    };
    // Note.txt is a good text asset, so it fails in the first case only by its declared kind and
    // in the last two only by its address.
    WriteText(root / "source" / "Texts" / "Note.txt", "not a sound");
    WriteText(root / "source" / "Texts" / "Broken.scene.json", "{ not json");
    for (const Case& c : {
             Case{"a text declared as an audio clip", R"({"path": "Texts/Note.txt", "kind": "AudioClip"})",
                  "Asset 'Texts/Note.txt' does not read as its kind AudioClip: "},
             Case{"a scene that is not JSON", R"({"path": "Texts/Broken.scene.json"})",
                  "Asset 'Texts/Broken.scene.json' does not read as its kind SceneAsset: "},
             Case{"an address holding NUL", R"({"path": "Texts/Note.txt", "address": "No\u0000te"})",
                  "Asset 'Texts/Note.txt' has an empty address or one with a control character."},
             Case{"an empty address", R"({"path": "Texts/Note.txt", "address": ""})",
                  "Asset 'Texts/Note.txt' has an empty address or one with a control character."},
         }) {
        WriteText(
            root / "source" / "package.json",
            std::string(R"({"package": "Mirrowen", "bundles": [{"name": "texts", "assets": [)") + c.asset + "]}]}");
        const std::string failure = FailureOf([&] { Pack("v13", root / "out", root / "source"); });
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.name << ": " << failure;
        // The output folder is shared by the cases, so a manifest left by one refused pack would
        // show up here.
        EXPECT_FALSE(fs::exists(root / "out" / "Mirrowen_v13.manifest")) << c.name;
    }
}

}  // namespace
}  // namespace BundleTests
