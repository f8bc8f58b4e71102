/*
 * Drives web requests against a local HTTP server and checks what they report: result, error,
 * headers, body, progress and the files they download to. Most tests set up a request, send it and
 * step frames until its completion arrives, since completions are delivered on the thread that
 * steps the frames. The server's routes echo a request back, serve a fixed blob, or stall halfway
 * so that timeout, abort and disposal strike during a transfer. Setting up a request has to come
 * before its Send; afterwards it is refused.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/MultipartForm.h"
#include "Engine/Net/WebRequest.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"
#include "tests/Support/ScratchDir.h"

using Engine::WebRequest;
using Engine::WebRequestResult;

namespace {

// 262144 bytes, the total that the Content-Range check of the resume test spells out.
constexpr size_t BlobSize = 256 * 1024;
// Half of the body that /stall announces, and all of it that arrives.
constexpr size_t StallChunk = 64 * 1024;

std::string Blob() {
    std::string blob(BlobSize, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is (1792 + 1) & 0xff = 1. A slice written at the wrong offset therefore shows up in a
    // comparison.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return blob;
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before a request opens it.
    std::ofstream(path, std::ios::binary) << content;
}

// A loopback port that was free a moment ago and has no listener.
int ClosedPort() {
    // The address keeps port 0, which lets the system pick a free port on bind; getsockname then
    // reads back which one. As listen is not called, connecting to it is refused.
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

// Holds the server with its routes, the frame loop and a scratch directory. The routes are
// registered before the server starts.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StageQueue::Reset();
        auto& http = _server.Http;
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/status/200"); });
        // Reports what the server saw of the request in X- headers and sends the content back:
        // multipart parts joined by bars, form fields likewise, anything else as the raw body.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", req.method);
            res.set_header("X-Content-Type",
                           req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "(none)");
            // A header sent twice would be counted as 2 here, which the value alone would not
            // reveal.
            res.set_header("X-Custom-Count", std::to_string(req.get_header_value_count("X-Custom")));
            res.set_header("X-Custom-Value", req.get_header_value("X-Custom"));
            res.set_header("X-Range", req.get_header_value("Range"));
            res.set_header("X-If-Range", req.get_header_value("If-Range"));
            res.set_header("X-MiXeD-Case", "yes");
            res.set_header("X-Repeated", "a");
            // set_header adds a field instead of replacing one, so the answer carries X-Repeated
            // twice.
            res.set_header("X-Repeated", "b");
            if (req.is_multipart_form_data()) {
                auto file = req.get_file_value("file");
                res.set_content(req.get_file_value("field").content + "|" + file.filename + "|" + file.content_type +
                                    "|" + file.content,
                                "text/plain");
            } else if (req.has_param("a")) {
                res.set_content(req.get_param_value("a") + "|" + req.get_param_value("b"), "text/plain");
            } else {
                res.set_content(req.body, "application/octet-stream");
            }
        };
        // HEAD has no registration of its own because httplib serves it through the GET routes.
        http.Get("/echo", echo).Post("/echo", echo).Put("/echo", echo).Delete("/echo", echo);
        http.Patch("/echo", echo).Options("/echo", echo);
        http.Get("/blob", [](const httplib::Request& req, httplib::Response& res) {
            static const std::string blob = Blob();
            res.set_header("X-Range", req.get_header_value("Range"));
            res.set_header("X-If-Range", req.get_header_value("If-Range"));
            res.set_header("ETag", "\"blob-1\"");
            // httplib answers a "Range" itself: 206 with the slice and Content-Range.
            res.set_content(blob, "application/octet-stream");
        });
        // Sends its first chunk, then stalls until the test releases it.
        http.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Announces 131072 bytes. The first call, at offset 0, sends 65536 of them; the next
            // one comes with offset 65536 and blocks.
            res.set_content_provider(2 * StallChunk, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             std::string chunk(StallChunk, 'p');
                                             return sink.write(chunk.data(), chunk.size());
                                         }
                                         _server.WaitForRelease();
                                         // Ends the transfer short of the announced length.
                                         return false;
                                     });
        });
        _server.Start();
    }

    // Sends and steps frames until the completion arrives.
    void Run(WebRequest& request) {
        auto operation = request.Send();
        ASSERT_TRUE(frames.Until("the request", [&] { return operation->IsDone(); }));
        ASSERT_TRUE(request.IsDone());
    }

    TestSupport::FrameLoop frames;
    TestSupport::LocalHttpServer _server;
    TestSupport::ScratchDir _scratch{"net-test"};
    // Initialised from _scratch, so it has to stay declared after it.
    std::filesystem::path _dir = _scratch.Path();
};

TEST_F(WebRequestTest, StatusDecidesTheOutcomeAndTheBodyIsKept) {
    struct Case {
        int status;
        WebRequestResult result;
        std::string error;
    };
    for (const Case& c : {Case{200, WebRequestResult::Success, ""},
                          Case{404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found"},
                          Case{500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"}}) {
        WebRequest request(_server.Url("/status/" + std::to_string(c.status)));
        auto operation = request.Send();
        std::thread::id completedOn;
        // If the callback did not run, completedOn would keep the id that stands for no thread and
        // the comparison below would fail.
        operation->OnCompleted([&](Engine::AsyncOperation&) { completedOn = std::this_thread::get_id(); });
        ASSERT_TRUE(frames.Until("the request", [&] { return operation->IsDone(); }));
        EXPECT_EQ(completedOn, std::this_thread::get_id());
        EXPECT_EQ(request.Result(), c.result) << c.status;
        EXPECT_EQ(request.Error(), c.error);
        EXPECT_EQ(request.ResponseCode(), c.status);
        EXPECT_EQ(request.Text(), "status " + std::to_string(c.status));
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndOnlyTheFinalAnswerIsReported) {
    WebRequest request(_server.Url("/moved"));
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Text(), "status 200");
    // Only the 302 carried a Location, so finding one here would mean that headers of an
    // intermediate answer were mixed in.
    EXPECT_FALSE(request.GetResponseHeader("Location").has_value());
}

TEST_F(WebRequestTest, NothingListeningIsAConnectionError) {
    WebRequest request("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(request.Error().empty());
    // No answer arrived, so there is no status to report.
    EXPECT_EQ(request.ResponseCode(), 0);
}

TEST_F(WebRequestTest, OnlyHttpIsSpoken) {
    WebRequest request("file:///etc/hostname");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    // The URL names a local file; empty Data shows that nothing of it was handed out.
    EXPECT_TRUE(request.Data().empty());
}

TEST_F(WebRequestTest, TimeOutLimitsTheWholeExchange) {
    WebRequest request(_server.Url("/stall"));
    request.SetTimeout(1);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
    // The time runs out in mid-body, after status, headers and the first chunk. What had arrived
    // stays readable beside the error.
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.DownloadedBytes(), StallChunk);
}

TEST_F(WebRequestTest, MethodsReachTheServerAsWritten) {
    // The test server reads no body for GET and OPTIONS.
    for (std::string method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        WebRequest request(_server.Url("/echo"), method);
        // With a body the method's name is sent as text, so the echo proves both method and body
        // at once.
        const bool withBody = method != "GET" && method != "OPTIONS";
        if (withBody) request.SetBody(Engine::RequestBody::Text(method));
        Run(request);
        EXPECT_EQ(request.Result(), WebRequestResult::Success) << method << ": " << request.Error();
        EXPECT_EQ(request.GetResponseHeader("X-Method"), method);
        EXPECT_EQ(request.Text(), withBody ? method : "");
    }
    WebRequest head(_server.Url("/echo"), "HEAD");
    Run(head);
    EXPECT_EQ(head.Result(), WebRequestResult::Success);
    // The GET route answers this one, so the echoed method is what shows that HEAD went out.
    EXPECT_EQ(head.GetResponseHeader("X-Method"), "HEAD");
    EXPECT_TRUE(head.Data().empty());
}

TEST_F(WebRequestTest, HeadersTravelBothWaysAndReadWithoutCase) {
    WebRequest request(_server.Url("/echo"));
    request.SetRequestHeader("X-Custom", "first");
    // Differs only in case, so it replaces the value. The one remaining field keeps the spelling
    // of the first call.
    request.SetRequestHeader("x-custom", "second");
    EXPECT_EQ(request.GetRequestHeader("X-CUSTOM"), "second");
    ASSERT_EQ(request.RequestHeaders().Fields().size(), 1u);
    EXPECT_EQ(request.RequestHeaders().Fields()[0].first, "X-Custom");
    Run(request);

    EXPECT_EQ(request.GetResponseHeader("x-custom-count"), "1");
    EXPECT_EQ(request.GetResponseHeader("X-CUSTOM-VALUE"), "second");
    EXPECT_EQ(request.GetResponseHeader("x-mixed-case"), "yes");
    // The two fields of the answer are joined with a comma and, as counted below, listed once.
    EXPECT_EQ(request.GetResponseHeader("x-repeated"), "a, b");
    EXPECT_FALSE(request.GetResponseHeader("X-Absent").has_value());
    auto headers = request.ResponseHeaders();
    int repeated = 0;
    for (const auto& [name, value] : headers.Fields()) repeated += (name == "X-Repeated");
    EXPECT_EQ(repeated, 1);
    EXPECT_TRUE(headers.Contains("content-length"));
}

TEST_F(WebRequestTest, MalformedSetUpIsRefused) {
    WebRequest request(_server.Url("/echo"));
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "x"), Engine::ArgumentException);
    // A line break in a value would end the header and start another one in the request.
    EXPECT_THROW(request.SetRequestHeader("X-Custom", "a\r\nX-Injected: 1"), Engine::ArgumentException);
    // The space would split the request line in the wrong place.
    EXPECT_THROW(request.SetMethod("GET /other"), Engine::ArgumentException);
    // The directory does not exist, and this is reported at once, not left to the transfer.
    EXPECT_THROW(request.DownloadToFile((_dir / "missing" / "file").string(), WebRequest::FileMode::Truncate),
                 Engine::Exception);
    // From here on the set-up is closed: a late header and a second Send both throw, whether or
    // not the answer has arrived.
    request.Send();
    EXPECT_THROW(request.SetRequestHeader("X-Custom", "late"), Engine::InvalidOperationException);
    EXPECT_THROW(request.Send(), Engine::InvalidOperationException);
}

TEST_F(WebRequestTest, RawBodiesRoundTrip) {
    struct Case {
        std::string contentType;
        std::string seenContentType;
    };
    // Cycles through all 256 byte values, zeros included, so treating the body as text anywhere
    // would damage it.
    std::vector<std::uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 256);
    // The second case expects "(none)", which the echo reports when the request carried no
    // Content-Type at all.
    for (const Case& c : {Case{"application/x-protobuf", "application/x-protobuf"}, Case{"", "(none)"}}) {
        WebRequest request(_server.Url("/echo"), "POST");
        request.SetBody(Engine::RequestBody::Raw(bytes, c.contentType));
        Run(request);
        EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
        EXPECT_TRUE(request.Data() == bytes);
        EXPECT_EQ(request.GetResponseHeader("X-Content-Type"), c.seenContentType);
        EXPECT_EQ(request.UploadedBytes(), bytes.size());
        EXPECT_EQ(request.UploadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, FormsAreEncodedForTheServer) {
    WebRequest form(_server.Url("/echo"), "POST");
    // Unescaped, the & in the second value would start a new field and cut b down to "x".
    form.SetBody(Engine::RequestBody::Form({{"a", "1 2"}, {"b", "x&y=é"}}));
    Run(form);
    EXPECT_EQ(form.GetResponseHeader("X-Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.Text(), "1 2|x&y=é");

    Engine::MultipartForm multipart;
    multipart.AddField("field", "value");
    // The zero byte and the dashes check that the content is neither cut short as a C string nor
    // taken for a part boundary, which also begins with dashes.
    multipart.AddFile("file", {0, 1, 2, '-', '-'}, "a.bin", "application/x-thing");
    WebRequest post(_server.Url("/echo"), "POST");
    post.SetBody(multipart.Encode());
    Run(post);
    const char expected[] = "value|a.bin|application/x-thing|\0\1\2--";
    // The explicit length keeps the embedded zero byte and drops only the terminator: 37 bytes.
    // Built from the pointer alone, the string would end after the last bar.
    EXPECT_EQ(post.Text(), std::string(expected, sizeof expected - 1));
}

TEST_F(WebRequestTest, DownloadsToAFileTruncatingOrAppending) {
    const auto path = _dir / "blob.bin";
    // Has to be gone after the first download, which truncates.
    WriteFile(path, "stale");
    WebRequest first(_server.Url("/blob"));
    first.DownloadToFile(path.string(), WebRequest::FileMode::Truncate);
    Run(first);
    EXPECT_EQ(first.Result(), WebRequestResult::Success);
    EXPECT_EQ(first.DownloadedBytes(), BlobSize);
    // A body that goes to a file is not kept in memory as well.
    EXPECT_TRUE(first.Data().empty());
    EXPECT_TRUE(Engine::File::ReadFile(path).value_or("") == Blob());

    WebRequest second(_server.Url("/blob"));
    second.DownloadToFile(path.string(), WebRequest::FileMode::Append);
    Run(second);
    // Appending leaves the first download untouched, so the file holds the blob twice, 524288
    // bytes.
    EXPECT_TRUE(Engine::File::ReadFile(path).value_or("") == Blob() + Blob());
}

TEST_F(WebRequestTest, ResumeSendsRangeHeadersAndAppendsTheRest) {
    const auto path = _dir / "blob.bin";
    // Stands for an interrupted download: bytes 0 to 999 are on disk, so the range asked for
    // starts at 1000.
    WriteFile(path, Blob().substr(0, 1000));
    WebRequest request(_server.Url("/blob"));
    request.SetRequestHeader("Range", "bytes=1000-");
    // Matches the ETag of /blob. In HTTP, If-Range asks for the slice only if the content is
    // unchanged and for the whole body otherwise.
    request.SetRequestHeader("If-Range", "\"blob-1\"");
    request.DownloadToFile(path.string(), WebRequest::FileMode::Append);
    Run(request);
    EXPECT_EQ(request.ResponseCode(), 206);
    EXPECT_EQ(request.GetResponseHeader("X-Range"), "bytes=1000-");
    EXPECT_EQ(request.GetResponseHeader("X-If-Range"), "\"blob-1\"");
    EXPECT_EQ(request.GetResponseHeader("content-range"), "bytes 1000-262143/262144");
    // Counts only this transfer, 262144 - 1000 = 261144 bytes, not what the file already held.
    EXPECT_EQ(request.DownloadedBytes(), BlobSize - 1000);
    EXPECT_TRUE(Engine::File::ReadFile(path).value_or("") == Blob());
}

TEST_F(WebRequestTest, AnErrorPageIsNotWrittenIntoTheDownloadFile) {
    const auto path = _dir / "partial.bin";
    WriteFile(path, "partial");
    WebRequest request(_server.Url("/status/416"));
    request.DownloadToFile(path.string(), WebRequest::FileMode::Append);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    // The 416 answer has a body, "status 416". Appended here, it would corrupt a partial download
    // that could still be resumed.
    EXPECT_EQ(Engine::File::ReadFile(path).value_or(""), "partial");
}

TEST_F(WebRequestTest, AFailingFileWriteIsADataProcessingError) {
    WebRequest request(_server.Url("/blob"));
    // On Linux this device can be opened, but writing to it fails for lack of space, so the error
    // arises during the transfer and not in DownloadToFile.
    request.DownloadToFile("/dev/full", WebRequest::FileMode::Truncate);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request.Error().find("/dev/full"), std::string::npos) << request.Error();
}

TEST_F(WebRequestTest, AbortMidTransferKeepsWhatArrived) {
    const auto path = _dir / "stall.bin";
    WebRequest request(_server.Url("/stall"));
    request.DownloadToFile(path.string(), WebRequest::FileMode::Truncate);
    auto operation = request.Send();
    int completions = 0;
    operation->OnCompleted([&](Engine::AsyncOperation&) { ++completions; });
    // Progress, status and headers can be read while the transfer is still running.
    ASSERT_TRUE(frames.Until("the first chunk", [&] { return request.DownloadedBytes() == StallChunk; }));
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.GetResponseHeader("content-length"), std::to_string(2 * StallChunk));
    EXPECT_FALSE(request.IsDone());

    request.Abort();
    // Read before any further frame is stepped: the bytes received must be in the file by the time
    // Abort returns.
    EXPECT_EQ(Engine::File::ReadFile(path).value_or(""), std::string(StallChunk, 'p'));
    ASSERT_TRUE(frames.Until("the request", [&] { return operation->IsDone(); }));
    // Aborting a finished request changes nothing; the completion count stays at 1 and the result
    // is kept.
    request.Abort();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    EXPECT_EQ(request.DownloadedBytes(), StallChunk);
}

TEST_F(WebRequestTest, ARequestIsInFlightFromItsSendUntilItsCompletionReachesTheMainThreadOrItIsDisposed) {
    // The count is shared by all requests of the process, so this also requires that earlier tests
    // left none in flight.
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
    WebRequest answered(_server.Url("/status/200"));
    auto operation = answered.Send();
    // No frame has been stepped since Send, so the request still counts even if the server has
    // already answered.
    EXPECT_EQ(WebRequest::InFlightCount(), 1);
    ASSERT_TRUE(frames.Until("the request", [&] { return operation->IsDone(); }));
    EXPECT_EQ(WebRequest::InFlightCount(), 0);

    WebRequest stalled(_server.Url("/stall"));
    stalled.Send();
    EXPECT_EQ(WebRequest::InFlightCount(), 1);
    stalled.Dispose();
    // Disposal takes the request out of the count at once, without a frame being stepped.
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(WebRequestTest, DisposeSilencesAndMayRepeat) {
    // Held by pointer so that the request can be destroyed while its operation lives on.
    auto unfinished = std::make_unique<WebRequest>(_server.Url("/stall"));
    auto operation = unfinished->Send();
    int completions = 0;
    operation->OnCompleted([&](Engine::AsyncOperation&) { ++completions; });
    unfinished->Dispose();
    unfinished->Dispose();
    EXPECT_THROW(unfinished->Send(), Engine::InvalidOperationException);
    unfinished.reset();
    // Gives a late completion the chance to arrive; after disposal none may.
    ASSERT_TRUE(frames.Settle());
    EXPECT_EQ(completions, 0);
    // The operation outlives its request and stays unfinished, so code that waits for it after a
    // Dispose would not be woken.
    EXPECT_FALSE(operation->IsDone());

    WebRequest finished(_server.Url("/status/200"));
    Run(finished);
    finished.Dispose();
    finished.Dispose();
    // Disposal drops the body but keeps the result readable.
    EXPECT_EQ(finished.Result(), WebRequestResult::Success);
    EXPECT_TRUE(finished.Data().empty());

    // Destroyed without Dispose while the transfer runs.
    auto dropped = std::make_unique<WebRequest>(_server.Url("/stall"));
    dropped->Send();
    // Waiting for the first chunk makes sure that the transfer is under way when the request is
    // destroyed.
    ASSERT_TRUE(frames.Until("the first chunk", [&] { return dropped->DownloadedBytes() == StallChunk; }));
    dropped.reset();
    ASSERT_TRUE(frames.Settle());
}

}  // namespace
