// What Utility::Http keeps in memory is capped, and redirects are followed
// only to https or to a loopback host.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;

// Gives the message of a task's exception, or the empty text when there is none. Rethrowing is the
// way to reach the object behind an exception_ptr.
std::string ErrorOf(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class UtilityHttpLimits : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        // A body of the size asked for, with its Content-Length, made as it is sent.
        server.Http.Get(R"(/sized/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoull(req.matches[1]);
            res.set_content_provider(
                size, "application/octet-stream",
                [this](size_t, size_t length, httplib::DataSink& sink) {
                    // The provider is called again with the length still to send, so a large body
                    // goes out in pieces of at most 256 KiB and is never held whole.
                    const std::string chunk(std::min<std::size_t>(length, 256 * 1024), '\0');
                    // A failed write means the client has closed the connection. Returning false
                    // ends the body, and _sent counts only the pieces that were accepted.
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    _sent += chunk.size();
                    return true;
                },
                [this](bool) { ++_answered; });
        });
        server.Http.Get("/moved-away", [](const httplib::Request&, httplib::Response& res) {
            // The .invalid domain is reserved and never resolves, so the target is neither https
            // nor loopback and cannot be reached by accident.
            res.set_redirect("http://nothing.invalid/resource");
        });
        server.Http.Get("/moved-here",
                        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/status/200"); });
    }

    // Both counters are atomic because the server's handlers change them while the test reads
    // them. _answered goes up when a response is over, whether sent whole or cut short.
    std::atomic<std::uint64_t> _sent{0};
    std::atomic<int> _answered{0};
};

TEST_F(UtilityHttpLimits, ABodyKeptInMemoryIsCutAtTheCapOfItsKind) {
    struct Case {
        std::string name;
        std::uint64_t cap;
        // Starts the request for `url` (a task is awaited there); `failure`
        // is filled once it reported one.
        std::function<void(const std::string& url, std::shared_ptr<std::string> failure)> start;
    };
    // The ways of starting a request report failure differently, so each case turns its own into
    // one text. The shared pointer is captured by value, which keeps the text alive for a callback
    // that runs after start has returned.
    const std::vector<Case> cases = {
        {"Get", Http::MaxTextBytes,
         [this](const std::string& url, auto failure) {
             auto task = Http::Get(url, 60);
             (void)frames.Until("the task", [&] { return task.IsCompleted(); });
             *failure = ErrorOf(task.Exception());
         }},
        {"GetBytes", Http::MaxBytes,
         [this](const std::string& url, auto failure) {
             auto task = Http::GetBytes(url, 60);
             (void)frames.Until("the task", [&] { return task.IsCompleted(); });
             *failure = ErrorOf(task.Exception());
         }},
        {"the routine Get", Http::MaxBytes,
         [](const std::string& url, auto failure) {
             Http::Get(url, [failure](Engine::WebRequest& request) { *failure = request.Error(); });
         }},
        {"GetTexture", Http::MaxTextureBytes,
         [](const std::string& url, auto failure) {
             // The callback gets only a null texture and no reason, so a fixed text marks the
             // failure.
             Http::GetTexture(url, [failure](std::shared_ptr<Engine::Texture2D> texture) {
                 *failure = texture ? "" : "no texture";
             });
         }},
        // A failed clip has no callback: the server tells how much it sent.
        {"GetAudioClip", Http::MaxAudioClipBytes,
         [](const std::string& url, auto) { Http::GetAudioClip(url, [](std::shared_ptr<Engine::AudioClip>) {}); }},
    };
    for (const Case& c : cases) {
        _sent = 0;
        // Read before the request starts, so the wait below is for this case's response and not
        // for an earlier one.
        const int answered = _answered;
        auto failure = std::make_shared<std::string>();
        // One byte over the cap is the smallest body that has to be refused.
        c.start(Url("/sized/" + std::to_string(c.cap + 1)), failure);
        ASSERT_TRUE(frames.Until("the answer", [&] { return _answered > answered; })) << c.name;
        // The clip case leaves the text empty, and waiting for it would run until the wait gives
        // up.
        if (c.name != "GetAudioClip") {
            ASSERT_TRUE(frames.Until("the failure", [&] { return !failure->empty(); })) << c.name;
        }
        if (c.name != "GetTexture" && c.name != "GetAudioClip") {
            // Only the first three cases pass on the request's own error. Its wording shows that
            // the announced length was enough to refuse the body.
            EXPECT_EQ(*failure, "The answer announces a body of " + std::to_string(c.cap + 1) +
                                    " bytes, more than the " + std::to_string(c.cap) + " allowed")
                << c.name;
        }
        // Some pieces may be on their way before the client hangs up, so the check is for less
        // than the cap and not for zero.
        EXPECT_LT(_sent.load(), c.cap) << c.name << ": the body was taken whole";
    }
}

TEST_F(UtilityHttpLimits, ARedirectIsFollowedOnlyToHttpsOrALoopbackHost) {
    auto away = Http::Get(Url("/moved-away"), 60);
    auto here = Http::Get(Url("/moved-here"), 60);
    ASSERT_TRUE(frames.Until("both requests", [&] { return away.IsCompleted() && here.IsCompleted(); }));
    // The message names the target that was refused, not the address first asked for.
    EXPECT_EQ(ErrorOf(away.Exception()), "Redirect to http://nothing.invalid/resource not followed");
    // A relative redirect stays on the local server, so it is followed and the final body is
    // returned.
    EXPECT_EQ(here.Result(), "status 200");
}

}  // namespace
}  // namespace UtilityHttpTesting
