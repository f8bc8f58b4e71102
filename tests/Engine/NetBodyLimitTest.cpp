/*
 * Checks that a web request stops taking in an answer whose body passes a set maximum, whether the
 * body is kept in memory or written to a file. The fixture's local server offers one route with a
 * chosen status and size and one that goes on sending chunks. For each case the test sends a
 * request, steps frames until it is done, then compares result, error text and bytes kept. The
 * endless route counts what it managed to send, which shows from the server's side that the
 * transfer was cut.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/WebRequest.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"

using Engine::WebRequest;
using Engine::WebRequestResult;

namespace {

constexpr std::uint64_t Limit = 1000;

class WebRequestBodyLimit : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StageQueue::Reset();
        auto& http = _server.Http;
        // The path carries status and size: /sized/200/1001 gives a 200 with 1001 bytes, one past
        // Limit. The size is announced in Content-Length, hence the error that names it.
        http.Get(R"(/sized/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content(std::string(std::stoul(req.matches[2]), 'b'), "application/octet-stream");
        });
        // Chunked, without end: only the client can stop it.
        http.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                const std::string chunk(4096, 'e');
                if (!sink.write(chunk.data(), chunk.size())) return false;
                _endlessSent += chunk.size();
                // Ends the route at 64 MiB, so that a client that fails to stop makes the test
                // fail instead of run on.
                return _endlessSent < 64u * 1024u * 1024u;
            });
        });
        _server.Start();
        // The process id keeps test processes running side by side off each other's file.
        _file = std::filesystem::temp_directory_path() / ("net-limit-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override { std::filesystem::remove(_file); }

    static void Exchange(WebRequest& request) {
        auto operation = request.Send();
        ASSERT_TRUE(TestSupport::FrameLoop().Until("the request", [&] { return operation->IsDone(); }));
    }

    TestSupport::LocalHttpServer _server;
    // Written by server threads and read by the test's thread.
    std::atomic<std::uint64_t> _endlessSent{0};
    std::filesystem::path _file;
};

TEST_F(WebRequestBodyLimit, AnAnswerPastTheLimitIsStoppedThereWithAClearError) {
    struct Case {
        std::string path;
        bool toFile;
        WebRequestResult result;
        std::string error;
    };
    const std::string over = "The answer announces a body of 1001 bytes, more than the 1000 allowed";
    const std::string endless = "The answer's body exceeds the 1000 bytes allowed";
    // The 500 answer is over the limit too, but its status decides result and error text.
    for (const Case& c :
         {Case{"/sized/200/1000", false, WebRequestResult::Success, ""},
          Case{"/sized/200/1001", false, WebRequestResult::DataProcessingError, over},
          Case{"/sized/200/1001", true, WebRequestResult::DataProcessingError, over},
          Case{"/endless", false, WebRequestResult::DataProcessingError, endless},
          Case{"/endless", true, WebRequestResult::DataProcessingError, endless},
          Case{"/sized/500/5000", false, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"}}) {
        const std::string name = c.path + (c.toFile ? " to a file" : " to memory");
        WebRequest request(_server.Url(c.path));
        request.SetMaxBodyBytes(Limit);
        if (c.toFile) request.DownloadToFile(_file.string(), WebRequest::FileMode::Truncate);
        Exchange(request);
        EXPECT_EQ(request.Result(), c.result) << name;
        EXPECT_EQ(request.Error(), c.error) << name;
        const std::uint64_t kept = c.toFile ? std::filesystem::file_size(_file) : request.Data().size();
        EXPECT_LE(kept, Limit) << name;
        EXPECT_LE(request.DownloadedBytes(), Limit) << name;
    }
    // Both endless cases add to this one counter. The bound is far above Limit because socket
    // buffers take in data that the client has not read.
    EXPECT_LT(_endlessSent.load(), 16u * 1024u * 1024u) << "the endless answers were not stopped early";
}

}  // namespace
