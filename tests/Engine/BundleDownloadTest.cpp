/*
 * Exercises downloading of versions, manifests and bundles against a local scripted host: fallback
 * addresses, retries, resuming, verification, concurrency, clearing, disposal, timeouts and the
 * cache lock. Each test starts the host, sets how it misbehaves, drives an operation frame by
 * frame until it ends, and then looks at the operation's status, the files in the cache or the
 * requests the host recorded. A bundle being received lies at its Partial path, and a finished one
 * at its Cached path. The downloader decides which files are missing when it is created, so files
 * and scripts that matter to that choice are prepared before it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "BundleDownloadHost.h"
#include "Engine/Bundles/Download/CacheLock.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {
namespace {

using BundleDownload = BundleDownloadFixture;

// Returns the text unchanged if it holds digits only, else an empty string: "123" stays "123",
// while "t=123" gives "". An empty text also gives "", so a caller that checks for a non-empty
// result rejects a missing query as well.
std::string Digits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos ? text : std::string();
}

TEST_F(BundleDownload, VersionComesFromTheFallbackWhenTheMainAddressFails) {
    StartHost();
    // One failure is used up by the main address, so the second request, to the fallback, gets the
    // real answer.
    host->FailTimes("Mirrowen.version", 1);
    auto package = HostPackage(false);
    auto version = package->RequestPackageVersionAsync(true, 5);
    Wait(version);
    ASSERT_EQ(version->Status(), OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "v14");
    const auto asked = host->RequestsOf("Mirrowen.version");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Prefix, "main");
    EXPECT_EQ(asked[1].Prefix, "fallback");
    EXPECT_FALSE(Digits(asked[1].Query).empty()) << "no ticks in the query";

    host->FailAlways("Mirrowen.version");
    // The first argument decides whether ticks are added to the query: true above gave a query of
    // digits, false here must leave it empty.
    auto failed = package->RequestPackageVersionAsync(false, 5);
    Wait(failed);
    EXPECT_EQ(failed->Status(), OperationStatus::Failed);
    EXPECT_NE(failed->Error().find("Mirrowen.version Error : HTTP/1.1 500"), std::string::npos) << failed->Error();
    EXPECT_TRUE(host->RequestsOf("Mirrowen.version").back().Query.empty());
}

TEST_F(BundleDownload, AnUnusableVersionTextIsRefused) {
    StartHost();
    // The version becomes part of a file name, as v14 does in Mirrowen_v14.manifest, so a text
    // with path parts has to be refused before it is used.
    WriteText(HostDir() / "Mirrowen.version", "../../etc\n");
    auto package = HostPackage(false);
    auto version = package->RequestPackageVersionAsync(false, 5);
    Wait(version);
    EXPECT_EQ(version->Status(), OperationStatus::Failed);
    EXPECT_NE(version->Error().find("unusable package version"), std::string::npos) << version->Error();
}

TEST_F(BundleDownload, ManifestFromTheHostIsVerifiedThenCachedAndADamagedCopyIsFetchedAgain) {
    StartHost();
    auto package = HostPackage(false);
    const auto manifestFile = CacheDir() / "Manifests" / "Mirrowen_v14.manifest";

    // The altered manifest no longer matches its signature. It must neither reach the cache nor
    // become the active manifest, which is why the package version is still empty below.
    host->Corrupt("Mirrowen_v14.manifest");
    auto refused = package->UpdatePackageManifestAsync("v14", 5);
    Wait(refused);
    EXPECT_EQ(refused->Status(), OperationStatus::Failed);
    EXPECT_NE(refused->Error().find("signature"), std::string::npos) << refused->Error();
    EXPECT_FALSE(fs::exists(manifestFile));
    EXPECT_EQ(package->GetPackageVersion(), "");

    // The new host has no scripted damage and an empty request log, so the counts below start at
    // zero. The package is removed so that it can be created again under the same name.
    host = std::make_unique<ContentHost>(HostDir());  // serves the true manifest
    BundleSystem::RemovePackage("Mirrowen");
    package = HostPackage();
    EXPECT_EQ(package->GetPackageVersion(), "v14");
    EXPECT_EQ(ReadText(manifestFile), ReadText(HostDir() / "Mirrowen_v14.manifest"));
    EXPECT_EQ(host->RequestsOf("Mirrowen_v14.manifest.sig").size(), 1u);

    // One added space is enough to break the match with the signature. The update then fetches the
    // manifest a second time, after the one fetch in HostPackage, and overwrites the cached copy.
    WriteText(manifestFile, ReadText(manifestFile) + " ");
    auto again = package->UpdatePackageManifestAsync("v14", 5);
    Wait(again);
    EXPECT_EQ(again->Status(), OperationStatus::Succeeded) << again->Error();
    EXPECT_EQ(ReadText(manifestFile), ReadText(HostDir() / "Mirrowen_v14.manifest"));
    EXPECT_EQ(host->RequestsOf("Mirrowen_v14.manifest").size(), 2u);
}

TEST_F(BundleDownload, RetriesOnTheFallbackAndReportsAFileThatRanOutOfAttempts) {
    StartHost();
    host->FailTimes("texts.bundle", 1);
    host->FailAlways("ui.bundle");
    // The factory is set on BundleSystem, not on one package, and builds the request from the
    // address it is given. The loop over the recorded requests below checks that its header
    // arrives with each bundle request, retries included.
    BundleSystem::SetDownloadRequestFactory([](const std::string& url) {
        DownloadRequest request;
        request.Url = url;
        request.SetRequestHeader("Authorization", "Basic dGVzdDo=");
        return request;
    });
    auto package = HostPackage();
    // The second argument limits the transfers at once, the third the retries per file. One
    // failure therefore costs texts.bundle a retry but not the download, while ui.bundle fails
    // until its attempts are used up.
    auto downloader = package->CreateResourceDownloader("BuildIn", 2, 2);
    EXPECT_EQ(downloader->TotalDownloadCount(), 3);  // "scenes" is not tagged
    std::vector<DownloadErrorData> errors;
    DownloadUpdateData last;
    downloader->DownloadErrorCallback = [&](const DownloadErrorData& error) { errors.push_back(error); };
    downloader->DownloadUpdateCallback = [&](const DownloadUpdateData& update) { last = update; };
    downloader->BeginDownload();
    Wait(downloader);

    EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
    EXPECT_NE(downloader->Error().find("ui.bundle"), std::string::npos) << downloader->Error();
    // The error callback runs once per file that is given up, not once per attempt: three failed
    // requests for ui.bundle give one error, and the recovered failure of texts.bundle gives none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].FileName, "ui.bundle");
    EXPECT_NE(errors[0].ErrorInfo.find("500"), std::string::npos) << errors[0].ErrorInfo;
    EXPECT_EQ(host->RequestsOf("ui.bundle").size(), 3u);  // one try and two retries
    const auto texts = host->RequestsOf("texts.bundle");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].Prefix, "fallback");
    for (const auto& seen : host->Requests()) {
        if (seen.File.ends_with(".bundle")) {
            EXPECT_EQ(seen.Authorization, "Basic dGVzdDo=") << seen.File;
        }
    }

    // Only finished files count in the progress. With ui.bundle given up, the last update shows 2
    // of 3 files and the bytes of texts and audio alone, while the totals still include ui.
    EXPECT_EQ(last.CurrentDownloadCount, 2);
    EXPECT_EQ(last.TotalDownloadCount, 3);
    EXPECT_EQ(last.CurrentDownloadBytes, BundleOnHost("texts").Size + BundleOnHost("audio").Size);
    EXPECT_EQ(last.TotalDownloadBytes, downloader->TotalDownloadBytes());
    EXPECT_TRUE(fs::exists(Cached(BundleOnHost("texts"))));
    EXPECT_FALSE(fs::exists(Cached(BundleOnHost("ui"))));

    // Only the missing file is left to fetch, and the fetched one loads.
    EXPECT_EQ(package->CreateResourceDownloader("BuildIn", 2, 2)->TotalDownloadCount(), 1);
    auto welcome = package->LoadAssetSync<Engine::TextAsset>("Welcome");
    ASSERT_EQ(welcome->Status(), OperationStatus::Succeeded) << welcome->LastError();
    EXPECT_EQ(welcome->GetAssetObject<Engine::TextAsset>()->Text(), "Welcome to v14.");
}

TEST_F(BundleDownload, BundlesOnTheDeviceAreNotFetched) {
    // The built-in v13 has to be in place before the package is initialized, so that its bundles
    // can be found on the device.
    Pack("v13", BuiltinDir());
    StartHost();
    auto package = BundleSystem::CreatePackage("Mirrowen");
    HostPlayModeParameters parameters;
    parameters.CacheFileSystemParameters =
        FileSystemParameters::CreateDefaultCacheFileSystemParameters(std::make_shared<HostRemote>(*host));
    Wait(package->InitializeAsync(parameters));
    Wait(package->UpdatePackageManifestAsync("v14"));
    // Without a tag all four bundles of v14 are considered. Three are the same as in the built-in
    // v13, which leaves 4 - 3 = 1 to download.
    auto downloader = package->CreateResourceDownloader(4, 0);
    ASSERT_EQ(downloader->TotalDownloadCount(), 1);  // only "texts" changed since the built-in v13
    downloader->BeginDownload();
    Wait(downloader);
    EXPECT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(package->CreateResourceDownloader(4, 0)->TotalDownloadCount(), 0);
}

TEST_F(BundleDownload, PartialFilesResumeOnlyWhenTheHostSendsTheRange) {
    StartHost();
    // The host answers the range request for this file with the whole file. Adding that to the 100
    // bytes on disk would give a wrong file, so the downloader has to start the partial file over.
    host->IgnoreRange("ui.bundle");
    auto package = HostPackage();
    const auto texts = BundleOnHost("texts"), ui = BundleOnHost("ui");
    const std::string textsBytes = ReadText(HostDir() / "texts.bundle");
    WriteText(Partial(texts), textsBytes.substr(0, 100));                  // a true prefix, resumed
    WriteText(Partial(ui), std::string(100, 'x'));                         // a stale one, which a 200 answer replaces
    auto downloader = package->CreateResourceDownloader("BuildIn", 4, 0);  // no retry to spare
    downloader->BeginDownload();
    Wait(downloader);

    ASSERT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(ReadText(Cached(texts)), textsBytes);
    EXPECT_EQ(ReadText(Cached(ui)), ReadText(HostDir() / "ui.bundle"));
    EXPECT_FALSE(fs::exists(Partial(texts)));
    ASSERT_EQ(host->RequestsOf("texts.bundle").size(), 1u);
    // Offsets start at zero: bytes 0 to 99 are on disk, so the request asks for byte 100 onwards.
    // The single request above shows that the rest was appended and the result accepted at the
    // first attempt.
    EXPECT_EQ(host->RequestsOf("texts.bundle")[0].Range, "bytes=100-");
    EXPECT_EQ(host->RequestsOf("ui.bundle")[0].Range, "bytes=100-");
}

TEST_F(BundleDownload, ACorruptedFileIsRefusedAndDeleted) {
    StartHost();
    host->Corrupt("texts.bundle");
    auto package = HostPackage();
    const auto texts = BundleOnHost("texts");
    std::vector<DownloadErrorData> errors;
    auto downloader = package->CreateResourceDownloader("BuildIn", 4, 1);
    downloader->DownloadErrorCallback = [&](const DownloadErrorData& error) { errors.push_back(error); };
    downloader->BeginDownload();
    Wait(downloader);

    EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ErrorInfo.find("SHA-256"), std::string::npos) << errors[0].ErrorInfo;
    // A wrong hash counts as a failed attempt and is retried. One try and one retry make two
    // requests, both answered with altered data.
    EXPECT_EQ(host->RequestsOf("texts.bundle").size(), 2u);
    EXPECT_FALSE(fs::exists(Cached(texts)));
    // The partial file must go too. If it stayed, the next download would resume from bytes
    // already known to be wrong and fail its hash again.
    EXPECT_FALSE(fs::exists(Partial(texts)));
}

TEST_F(BundleDownload, NoMoreTransfersAtOnceThanTheLimit) {
    StartHost();
    host->GateAt(2);  // each request waits for a second one, so the limit is reached
    auto package = HostPackage();
    auto downloader = package->CreateResourceDownloader(2, 0);
    ASSERT_EQ(downloader->TotalDownloadCount(), 4);
    downloader->BeginDownload();
    Wait(downloader);
    EXPECT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
    // The exact value checks both sides: a 1 would mean the downloader never used its limit, a 3
    // that it went over it.
    EXPECT_EQ(host->MaxInFlight(), 2);
}

TEST_F(BundleDownload, TwoDownloadersOfOnePackageFetchEachFileOnce) {
    StartHost();
    auto package = HostPackage();
    auto first = package->CreateResourceDownloader(4, 0);
    // Both downloaders are created before either begins, so both list the same four files as
    // missing. One created after the first had finished would have nothing to do.
    auto second = package->CreateResourceDownloader(4, 0);
    first->BeginDownload();
    second->BeginDownload();
    Wait(first);
    Wait(second);
    EXPECT_EQ(first->Status(), OperationStatus::Succeeded) << first->Error();
    EXPECT_EQ(second->Status(), OperationStatus::Succeeded) << second->Error();
    // The second downloader reports all four files as done although the host saw only one request
    // for each, so a file fetched for one downloader also counts for the other.
    EXPECT_EQ(second->CurrentDownloadCount(), 4);
    EXPECT_EQ(host->MaxInFlightOfOneFile(), 1);
    for (const char* file : {"texts.bundle", "ui.bundle", "audio.bundle", "scenes.bundle"})
        EXPECT_EQ(host->RequestsOf(file).size(), 1u) << file;
}

TEST_F(BundleDownload, ClearingSparesTheFileInFlightAndDisposingStopsTheTransfer) {
    StartHost();
    // A slow answer keeps the transfer unfinished while the cache is cleared and the downloader
    // disposed.
    host->Trickle("texts.bundle");
    auto package = HostPackage();
    const auto texts = BundleOnHost("texts");
    // This file belongs to no transfer, so clearing must delete it while it spares the partial
    // one.
    WriteText(CacheDir() / "Bundles" / "stale", "x");
    auto downloader = package->CreateResourceDownloader("BuildIn", 4, 0);
    downloader->BeginDownload();
    // Clearing any earlier could pass without testing anything, because there would be no partial
    // file to spare.
    ASSERT_TRUE(frames.Until("the trickle's partial file",
                             [&] { return host->TrickleStarted() && fs::exists(Partial(texts)); }));

    auto clear = package->ClearCacheFilesAsync(ClearCacheMode::ClearAllBundleFiles);
    Wait(clear);
    EXPECT_EQ(clear->Status(), OperationStatus::Succeeded) << clear->Error();
    EXPECT_FALSE(fs::exists(CacheDir() / "Bundles" / "stale"));
    EXPECT_TRUE(fs::exists(Partial(texts)));

    // The status and error are set within this call, as no frame runs before they are checked. The
    // connection itself may take some frames to close, hence the wait below.
    downloader->Dispose();
    EXPECT_EQ(downloader->Status(), OperationStatus::Failed);
    EXPECT_EQ(downloader->Error(), "The downloader was disposed.");
    EXPECT_TRUE(frames.Until("the trickle's client gone", [&] { return host->TrickleClientGone(); }));
    EXPECT_TRUE(fs::exists(Partial(texts)));  // kept for the next downloader to resume
    EXPECT_FALSE(fs::exists(Cached(texts)));
}

// A transfer that receives nothing for a minute of the device's real time
// fails its attempt. The clock runs during the transfer here, as it does on
// a device.
TEST_F(BundleDownload, ATransferThatReceivesNothingForAMinuteFailsItsAttempt) {
    StartHost();
    host->Stall("texts.bundle");
    auto package = HostPackage();
    auto downloader = package->CreateResourceDownloader("BuildIn", 1, 0);
    std::vector<DownloadErrorData> errors;
    downloader->DownloadErrorCallback = [&](const DownloadErrorData& error) { errors.push_back(error); };
    downloader->BeginDownload();
    // The stall must have begun before the clock is let run, so that the time measured below is
    // time without data.
    ASSERT_TRUE(frames.Until("the first bytes of the stalled answer", [&] { return host->StallStarted(); }));

    frames.ClockRunsDuringTransfers();
    // After 59 s the 60 s limit is not yet reached, so there must be no error. The wait that
    // follows carries the clock past it, and with no retries the first timeout is reported at
    // once.
    frames.For(59.0);
    EXPECT_EQ(errors.size(), 0u);
    ASSERT_TRUE(frames.Until("the stalled file's error", [&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].FileName, "texts.bundle");
    EXPECT_NE(errors[0].ErrorInfo.find("No data arrived for 60 s"), std::string::npos) << errors[0].ErrorInfo;
}

TEST_F(BundleDownload, AnotherProcessHoldingTheCacheKeepsDownloadsAndClearsOut) {
    StartHost();
    auto package = HostPackage();
    // A second open file description stands for the other process's lock.
    const int other = ::open((CacheDir() / CacheLock::FileName).c_str(), O_RDWR | O_CREAT, 0644);
    // A flock lock belongs to the open file description, so this one conflicts with the package's
    // lock even inside one process. LOCK_NB makes the call fail instead of blocking the test, and
    // its success shows that an idle package does not hold the lock.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    // Clearing does not wait for the lock but fails with an error. The downloader below behaves
    // differently and waits.
    auto clear = package->ClearCacheFilesAsync(ClearCacheMode::ClearAllBundleFiles);
    Wait(clear);
    EXPECT_EQ(clear->Status(), OperationStatus::Failed);
    EXPECT_NE(clear->Error().find("another process"), std::string::npos) << clear->Error();

    auto downloader = package->CreateResourceDownloader(4, 0);
    downloader->BeginDownload();
    // The frames give the downloader the chance to send a request, so an empty log means that it
    // is held back and not merely that it has not run yet.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(host->RequestsOf("texts.bundle").empty());
    ::close(other);
    // Closing the only descriptor released the lock, so the waiting downloader can now take it and
    // finish without being started again.
    Wait(downloader);
    EXPECT_EQ(downloader->Status(), OperationStatus::Succeeded) << downloader->Error();
}

}  // namespace
}  // namespace BundleTests
