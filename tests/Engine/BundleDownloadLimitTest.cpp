/*
 * Checks that answers from the content host are stopped when they exceed or contradict the size
 * allowed for them, and that redirects which cannot be followed fail the request. Both tests walk
 * a table of cases: a script changes what the host sends for one file, the request runs to its
 * end, and the error text is compared with the case's reason. Bundles are held to the size listed
 * in the manifest, version and manifest files to fixed limits. The scripts act on the fixture's
 * host, so StartHost comes first and a script is replaced or cleared before the next request.
 */
#include "BundleDownloadHost.h"

namespace BundleTests {
namespace {

using BundleDownloadLimits = BundleDownloadFixture;

// Every scripted answer of texts.bundle fails its one attempt with its own
// reason, and leaves neither a cached nor a partial file.
TEST_F(BundleDownloadLimits, AnAnswerThatDoesNotFitTheListedSizeIsStoppedAndLeavesNoFile) {
    StartHost();
    auto package = HostPackage();
    const auto texts = BundleOnHost("texts");
    // The listed size is part of the expected messages, so they stay right when the packed bundle
    // changes.
    const std::string size = std::to_string(texts.Size);
    struct Case {
        std::string name;
        std::function<void()> script;
        std::string reason;
    };
    // The size must match exactly, not just stay within the limit. For a bundle of 300 bytes the
    // two misstated cases announce 301 and 299, and both are refused.
    const std::vector<Case> cases = {
        {"endless", [&] { host->Endless("texts.bundle"); }, "The answer's body exceeds the " + size + " bytes allowed"},
        {"announces more", [&] { host->Misstate("texts.bundle", texts.Size + 1); },
         "The answer's Content-Length " + std::to_string(texts.Size + 1) + " disagrees with the " + size +
             " bytes expected from the manifest"},
        {"announces less", [&] { host->Misstate("texts.bundle", texts.Size - 1); },
         "The answer's Content-Length " + std::to_string(texts.Size - 1) + " disagrees with the " + size +
             " bytes expected from the manifest"},
        {"redirect without a location", [&] { host->Answer("texts.bundle", 302, ""); },
         "HTTP 302 answer without a usable Location"},
        {"redirect refused", [&] { host->Answer("texts.bundle", 302, "ftp://127.0.0.1/texts.bundle"); }, "ftp"},
    };
    for (const Case& c : cases) {
        c.script();
        std::vector<DownloadErrorData> errors;
        // With no retries one bad answer gives exactly one error. A new downloader per case works
        // because the failed case before it cached nothing, so texts.bundle is still missing.
        auto downloader = package->CreateResourceDownloader("BuildIn", 4, 0);
        downloader->DownloadErrorCallback = [&](const DownloadErrorData& error) { errors.push_back(error); };
        downloader->BeginDownload();
        Wait(downloader);

        EXPECT_EQ(downloader->Status(), OperationStatus::Failed) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].FileName, "texts.bundle") << c.name;
        EXPECT_NE(errors[0].ErrorInfo.find(c.reason), std::string::npos) << c.name << ": " << errors[0].ErrorInfo;
        EXPECT_FALSE(fs::exists(Partial(texts))) << c.name;
        EXPECT_FALSE(fs::exists(Cached(texts))) << c.name;
    }
    // Far below the 256 MiB the host would send; the rest is the sockets' buffers.
    EXPECT_LT(host->Overflow(), 64u * 1024u * 1024u) << "the endless answer ran on";

    // Without this the last redirect would still be served. The success afterwards shows that the
    // earlier failures leave nothing behind that blocks a normal download.
    host->Clear("texts.bundle");
    auto downloader = package->CreateResourceDownloader("BuildIn", 4, 0);
    downloader->BeginDownload();
    Wait(downloader);
    EXPECT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
}

TEST_F(BundleDownloadLimits, VersionAndManifestAnswersAreCappedAndAnUnfollowedRedirectIsNoVersion) {
    StartHost();
    // The package is left without a manifest, because the cases below request the version and the
    // manifest themselves.
    auto package = HostPackage(false);
    struct Case {
        std::string name;
        std::string file;
        std::function<void()> script;
        std::string reason;
    };
    // The manifest limit is 8 * 1024 * 1024 = 8388608 bytes. A version text gets only 512.
    const std::vector<Case> cases = {
        {"version redirect without a location", "Mirrowen.version", [&] { host->Answer("Mirrowen.version", 302, ""); },
         "HTTP 302 answer without a usable Location"},
        {"endless version", "Mirrowen.version", [&] { host->Endless("Mirrowen.version"); },
         "The answer's body exceeds the 512 bytes allowed"},
        {"endless manifest", "Mirrowen_v14.manifest", [&] { host->Endless("Mirrowen_v14.manifest"); },
         "The answer's body exceeds the 8388608 bytes allowed"},
    };
    for (const Case& c : cases) {
        c.script();
        std::string error;
        if (c.file.ends_with(".version")) {
            auto version = package->RequestPackageVersionAsync(false, 5);
            Wait(version);
            EXPECT_EQ(version->Status(), OperationStatus::Failed) << c.name << ": " << version->PackageVersion();
            error = version->Error();
        } else {
            auto update = package->UpdatePackageManifestAsync("v14", 5);
            Wait(update);
            EXPECT_EQ(update->Status(), OperationStatus::Failed) << c.name;
            error = update->Error();
        }
        EXPECT_NE(error.find(c.file + " Error : " + c.reason), std::string::npos) << c.name << ": " << error;
        // The last request went to the fallback address, so a capped or unfollowed answer counts
        // as a failure that moves on to the next address.
        EXPECT_EQ(host->RequestsOf(c.file).back().Prefix, "fallback") << c.name;
        host->Clear(c.file);
    }
    EXPECT_LT(host->Overflow(), 64u * 1024u * 1024u) << "an endless answer ran on";
}

}  // namespace
}  // namespace BundleTests
