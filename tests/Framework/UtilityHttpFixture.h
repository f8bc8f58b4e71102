#pragma once
// A local HTTP server and a scratch folder per test for the Utility::Http
// tests, on a fresh application and update driver. Frames are stepped by the
// test; the transfers run in real time, and `frames` waits for them with
// frames of no time while one is on the wire, so no time-out on frame time
// runs out meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Core/File.h"
#include "Engine/Tasks/Task.h"
#include "UpdateDriverFixture.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"
#include "tests/Support/ScratchDir.h"

namespace UtilityHttpTesting {

// The resource the range routes serve, and the entity tag it carries.
inline const std::string& Resource() {
    static const std::string resource = [] {
        std::string bytes(5000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
        return bytes;
    }();
    return resource;
}
inline const std::string ResourceTag = "\"resource-1\"";
constexpr size_t StallChunk = 64 * 1024;

class HttpTest : public UpdateDriverTesting::DriverTest {
protected:
    // Short frames for transfers that are meant to finish.
    static constexpr float kShortFrame = 0.01f;

    void SetUp() override {
        DriverTest::SetUp();
        AddRoutes(server.Http);
        server.Start();
    }
    void TearDown() override { DriverTest::TearDown(); }

    template <class T>
    void Complete(const Engine::Task<T>& task) {
        ASSERT_TRUE(frames.Until("the task", [&] { return task.IsCompleted(); }));
    }

    std::string Url(const std::string& path) const { return server.Url(path); }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    static void Write(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& path) { return Engine::File::ReadFile(path).value_or(""); }

    TestSupport::FrameLoop frames{kShortFrame};
    TestSupport::LocalHttpServer server;
    TestSupport::ScratchDir scratch{"utility-http"};
    std::filesystem::path dir = scratch.Path();
    struct RangeHeaders {
        std::optional<std::string> range, ifRange;
    };
    // The headers of the last request the range routes saw.
    RangeHeaders Seen() {
        std::lock_guard lock(seenMutex);
        return seen;
    }

private:
    std::mutex seenMutex;
    RangeHeaders seen;

    void AddRoutes(httplib::Server& http) {
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        // Answers "<content type>|<body>", or "multipart|<field>" for a multipart form.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", req.method);
            if (req.is_multipart_form_data())
                res.set_content("multipart|" + req.get_file_value("field").content, "text/plain");
            else
                res.set_content(
                    (req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "(none)") + "|" + req.body,
                    "text/plain");
        };
        http.Post("/echo", echo).Put("/echo", echo);
        // Honours a range only while the If-Range tag (when sent) matches.
        http.Get("/resource", [this](const httplib::Request& req, httplib::Response& res) {
            NoteRangeHeaders(req);
            res.set_header("ETag", ResourceTag);
            if (req.has_header("If-Range") && req.get_header_value("If-Range") != ResourceTag)
                SendWhole(res);  // the tag changed
            else
                res.set_content(Resource(), "application/octet-stream");  // a range is sliced to 206
        });
        // Ignores ranges altogether.
        http.Get("/whole", [this](const httplib::Request& req, httplib::Response& res) {
            NoteRangeHeaders(req);
            SendWhole(res);
        });
        // Answers only once the test releases it.
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.WaitForRelease();
            res.set_content("finally", "text/plain");
        });
        // Sends its first chunk, then stalls until the test releases it.
        http.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2 * StallChunk, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             std::string chunk(StallChunk, 'p');
                                             return sink.write(chunk.data(), chunk.size());
                                         }
                                         server.WaitForRelease();
                                         return false;
                                     });
        });
    }
    // A status 200 with the whole resource. Chunked, because the server
    // would otherwise slice a known-length body to the request's range.
    static void SendWhole(httplib::Response& res) {
        res.status = 200;
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            sink.write(Resource().data(), Resource().size());
            sink.done();
            return true;
        });
    }
    void NoteRangeHeaders(const httplib::Request& req) {
        auto header = [&](const char* name) {
            return req.has_header(name) ? std::optional(req.get_header_value(name)) : std::nullopt;
        };
        std::lock_guard lock(seenMutex);
        seen = {header("Range"), header("If-Range")};
    }
};

}  // namespace UtilityHttpTesting
