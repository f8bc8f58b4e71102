/*
 * Downloads from the local server into the scratch folder and checks the result, the file left
 * behind and the callbacks together. A test usually prepares the file, starts the download, steps
 * frames until the task ends and then compares bytes on disk. The range routes also record the
 * request headers, which shows what a resume really sent. Most failures end as a result with a
 * status, so the partial file and the response can still be examined; a file that cannot be opened
 * makes the task throw instead.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;
using Http::FileDownloadResponse;
using Http::FileDownloadResult;
using Http::FileDownloadStatus;

class UtilityHttpDownload : public HttpTest {
protected:
    // Runs a download to the end, noting every header report.
    FileDownloadResult Download(const std::string& path, const std::string& file, std::int64_t resumeOffset = 0,
                                const std::string& ifRange = {}) {
        // The 60 is the time-out in seconds and the empty braces are a token that nobody cancels.
        auto task = Http::DownloadFileAsync(Url(path), PathOf(file), resumeOffset, ifRange, 60, {},
                                            [this](const FileDownloadResponse& r) { headers.push_back(r); });
        Complete(task);
        return task.Result();
    }

    // Adds up over all the downloads of one test; nothing clears it between calls.
    std::vector<FileDownloadResponse> headers;
};

TEST_F(UtilityHttpDownload, ResumingSendsRangeAndIfRangeAndAppendsThePartialAnswer) {
    const std::string& whole = Resource();
    struct Case {
        const char* what;
        std::int64_t offset;
        std::string ifRange;
        std::optional<std::string> range, sentIfRange;
    };
    // The tag is sent only together with a range: in the first case it is passed in, but with
    // offset 0 neither header goes out.
    for (const Case& c : {Case{"no offset", 0, ResourceTag, std::nullopt, std::nullopt},
                          Case{"offset alone", 1000, "", "bytes=1000-", std::nullopt},
                          Case{"offset and tag", 1000, ResourceTag, "bytes=1000-", ResourceTag}}) {
        const std::string file = std::string(c.what) + ".bin";
        // Puts the first offset bytes in place as if an earlier download had stopped there. For
        // offset 0 this is an empty file.
        Write(PathOf(file), whole.substr(0, c.offset));
        const FileDownloadResult result = Download("/resource", file, c.offset, c.ifRange);

        EXPECT_EQ(Seen().range, c.range) << c.what;
        EXPECT_EQ(Seen().ifRange, c.sentIfRange) << c.what;
        EXPECT_EQ(result.Status, FileDownloadStatus::Success) << c.what;
        EXPECT_EQ(result.Response.StatusCode, c.offset ? 206 : 200) << c.what;
        // Counts what this transfer brought, not the file's size: 5000 - 1000 = 4000 for the
        // resumed cases.
        EXPECT_EQ(result.NetworkBytes, static_cast<std::int64_t>(whole.size()) - c.offset) << c.what;
        EXPECT_EQ(result.Response.ETag, ResourceTag) << c.what;
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of bytes.
        EXPECT_TRUE(Read(PathOf(file)) == whole) << c.what;
    }
    // One report per download, over the three cases.
    EXPECT_EQ(headers.size(), 3u);
}

TEST_F(UtilityHttpDownload, WithoutAnOffsetTheBodyIsAppendedToWhatTheFileHolds) {
    Write(PathOf("stale.bin"), "stale");
    const FileDownloadResult result = Download("/resource", "stale.bin");
    EXPECT_EQ(result.Status, FileDownloadStatus::Success);
    // Offset 0 does not mean an empty start: a caller who wants a fresh file has to remove the old
    // one first.
    EXPECT_TRUE(Read(PathOf("stale.bin")) == "stale" + Resource());
}

// A server that ignores the range, or whose resource changed since the
// tag, sends the whole body: the file restarts rather than holding old
// bytes in front of it.
TEST_F(UtilityHttpDownload, AWholeAnswerToARangedRequestRestartsTheFile) {
    // The two routes reach a 200 in different ways: the first ignores the range, the second sees a
    // tag that differs from its own.
    for (const char* path : {"/whole", "/resource"}) {
        // Written anew for each route, so the second pass does not start from the finished file of
        // the first.
        Write(PathOf("partial.bin"), std::string(1000, 'x'));
        const FileDownloadResult result = Download(path, "partial.bin", 1000, "\"older-tag\"");
        EXPECT_EQ(result.Status, FileDownloadStatus::Success) << path;
        EXPECT_EQ(result.Response.StatusCode, 200) << path;
        EXPECT_FALSE(result.Response.ContentRange) << path;
        // The full 5000 bytes count here, since the 1000 bytes already on disk saved nothing.
        EXPECT_EQ(result.NetworkBytes, static_cast<std::int64_t>(Resource().size())) << path;
        EXPECT_TRUE(Read(PathOf("partial.bin")) == Resource()) << path;
    }
}

TEST_F(UtilityHttpDownload, AnErrorStatusFailsAndLeavesTheFileAsItWas) {
    Write(PathOf("kept.bin"), "kept");
    const FileDownloadResult result = Download("/status/416", "kept.bin", 4);
    EXPECT_EQ(result.Status, FileDownloadStatus::Failed);
    EXPECT_EQ(result.Response.StatusCode, 416);
    // The error answer has a body of its own, which must not be appended to the file.
    EXPECT_EQ(Read(PathOf("kept.bin")), "kept");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].StatusCode, 416);
}

TEST_F(UtilityHttpDownload, NoResponseFailsWithStatusZeroAndNoHeaderReport) {
    // Nothing is expected to listen on this local port, so the connection fails before there is a
    // status or a header.
    auto task = Http::DownloadFileAsync("http://127.0.0.1:1/", PathOf("sub/dir/none.bin"), 0, {}, 60, {},
                                        [this](const FileDownloadResponse& r) { headers.push_back(r); });
    Complete(task);
    EXPECT_EQ(task.Result().Status, FileDownloadStatus::Failed);
    EXPECT_EQ(task.Result().Response.StatusCode, 0);
    EXPECT_TRUE(headers.empty());
    EXPECT_TRUE(std::filesystem::exists(PathOf("sub/dir")));  // the folder is made first
}

TEST_F(UtilityHttpDownload, CallerCancellationKeepsThePartialFile) {
    Engine::CancellationTokenSource caller;
    std::vector<std::pair<int, std::int64_t>> progress;  // frame, bytes
    auto task = Http::DownloadFileAsync(
        Url("/stall"), PathOf("partial.bin"), 0, {}, 60, caller.Token(),
        [this](const FileDownloadResponse& r) { headers.push_back(r); },
        [&](std::int64_t bytes) { progress.emplace_back(Engine::Time::FrameCount(), bytes); });
    // Read before a frame is stepped, so it is still the frame in which the download was started.
    const int startFrame = Engine::Time::FrameCount();
    // Calling back() relies on the report of 0 bytes made when the download starts; without it the
    // list could be empty here.
    ASSERT_TRUE(frames.Until("the first chunk's progress",
                             [&] { return progress.back().second == static_cast<std::int64_t>(StallChunk); }));
    // No new bytes arrive in these frames, yet progress goes on being reported, which gives the
    // list its later entries.
    Frames(2);
    const size_t callsBeforeCancel = progress.size();
    caller.Cancel();
    Frames(2);

    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().Status, FileDownloadStatus::Canceled);
    EXPECT_EQ(task.Result().NetworkBytes, static_cast<std::int64_t>(StallChunk));
    // The route stalls after one chunk, so the file holds exactly the 65536 bytes that had
    // arrived.
    EXPECT_EQ(Read(PathOf("partial.bin")), std::string(StallChunk, 'p'));
    // Headers reported once although the download did not succeed.
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].StatusCode, 200);
    // 0 before sending, then once per frame; nothing once cancelled.
    EXPECT_EQ(progress.size(), callsBeforeCancel);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0], std::make_pair(startFrame, std::int64_t{0}));
    // The first per-frame report falls in the start frame as well, hence the - 1: entry 1 has
    // startFrame and entry 2 has startFrame + 1.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_EQ(progress[i].first, startFrame + int(i) - 1) << i;
}

TEST_F(UtilityHttpDownload, TimeOutFailsKeepingThePartialFileAndStandsStillAtTimeScaleZero) {
    std::int64_t received = 0;
    // Set before the start so that none of the 1 s time-out is used up while waiting for the first
    // chunk.
    Engine::Time::SetTimeScale(0);
    auto task = Http::DownloadFileAsync(Url("/stall"), PathOf("partial.bin"), 0, {}, 1, {}, {},
                                        [&](std::int64_t bytes) { received = bytes; });
    ASSERT_TRUE(frames.Until("the first chunk", [&] { return received == static_cast<std::int64_t>(StallChunk); }));
    Frames(8);  // 2 s of unscaled time
    EXPECT_FALSE(task.IsCompleted());

    Engine::Time::SetTimeScale(1);
    // Six frames of 0.25 s are 1.5 s of scaled time, enough to pass the 1 s limit.
    Frames(6);
    ASSERT_TRUE(task.IsCompleted());
    // A time-out ends as Failed, where the caller's own token gives Canceled. The status 200
    // received earlier is kept.
    EXPECT_EQ(task.Result().Status, FileDownloadStatus::Failed);
    EXPECT_EQ(task.Result().Response.StatusCode, 200);
    EXPECT_EQ(Read(PathOf("partial.bin")), std::string(StallChunk, 'p'));
}

TEST_F(UtilityHttpDownload, AFileThatCannotBeOpenedFailsTheTask) {
    // A folder under the target name makes opening the file fail whatever the server answers.
    std::filesystem::create_directories(PathOf("taken"));
    auto task = Http::DownloadFileAsync(Url("/resource"), PathOf("taken"));
    Complete(task);
    // The error surfaces when the result is read, not as a Failed status.
    EXPECT_THROW(task.Result(), Engine::Exception);
}

}  // namespace
}  // namespace UtilityHttpTesting
