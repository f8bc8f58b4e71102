// The transport takes at most 16 MiB of answer and follows no redirect.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "TransportTestSupport.h"

using namespace TransportTesting;

namespace {

// The limit on a received body is the same constant that bounds unpacked data, so sizes and
// expected messages here follow it if it changes.
constexpr std::size_t Limit = DadodeZOZ::Network::NetworkCompressionUtil::MaxDecompressedBytes;

// A local server whose login route misbehaves in the way _answer selects. Its handlers run on
// server threads while the test reads and writes the same fields, hence the atomics.
class TransportAnswers : public TransportTest {
protected:
    enum class Answer { Announced, Chunked, Redirect };

    void SetUp() override {
        TransportTest::SetUp();
        // The routes are registered before the server starts, and the transport is pointed at its
        // address afterwards.
        _backend.Http.Post("/v1/account/login", [this](const httplib::Request&, httplib::Response& res) {
            switch (_answer.load()) {
                case Answer::Announced:  // one byte over, with its Content-Length
                    res.set_content(std::string(Limit + 1, 'a'), "application/octet-stream");
                    break;
                case Answer::Chunked:  // no length, and more than the limit before it stops
                    res.set_chunked_content_provider("application/octet-stream",
                                                     [this](size_t, httplib::DataSink& sink) {
                                                         const std::string chunk(64 * 1024, 'c');
                                                         // A failed write means the client has hung up.
                                                         // Returning false ends the answer, and the failed
                                                         // chunk is not counted.
                                                         if (!sink.write(chunk.data(), chunk.size())) return false;
                                                         _chunkedSent += chunk.size();
                                                         // Ending at twice the limit lets a transport that
                                                         // never stops reading finish, so the test fails at
                                                         // its checks and does not hang.
                                                         if (_chunkedSent > 2 * Limit) sink.done();
                                                         return true;
                                                     });
                    break;
                // Status 307 keeps the method and the body, so a client that followed it would
                // post the login request again to the other route.
                case Answer::Redirect: res.set_redirect("/elsewhere", 307); break;
            }
        });
        _backend.Http.Post("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            ++_elsewhere;
            res.status = 200;
        });
        _backend.Start();
        Configure(_backend.BaseUrl());
    }

    std::atomic<Answer> _answer{Answer::Announced};
    std::atomic<std::size_t> _chunkedSent{0};
    std::atomic<int> _elsewhere{0};
    // Declared after the fields its handlers use, so it is destroyed before them.
    TestSupport::LocalHttpServer _backend;
};

TEST_F(TransportAnswers, AnAnswerPastTheLimitOrARedirectFailsTheRequest) {
    struct Case {
        const char* name;
        Answer answer;
        std::string message;
    };
    const std::string limit = std::to_string(Limit);
    for (const Case& c :
         {Case{"announced", Answer::Announced,
               "The answer announces a body of " + std::to_string(Limit + 1) + " bytes, more than the " + limit +
                   " allowed"},
          Case{"chunked", Answer::Chunked, "The answer's body exceeds the " + limit + " bytes allowed"},
          Case{"redirect", Answer::Redirect, "Redirect to " + _backend.Url("/elsewhere") + " not followed"}}) {
        // The server reads this when the request arrives, so it is set before sending.
        _answer = c.answer;
        auto outcome = Send<API::LoginRequest, API::LoginResponse>(API::LoginRequest());
        ASSERT_TRUE(frames.Until("the request's callback", [&] { return outcome->Calls() > 0; })) << c.name;
        EXPECT_EQ(outcome->errors, 1) << c.name;
        EXPECT_EQ(outcome->code, API::Error::UNKNOWN) << c.name;
        EXPECT_EQ(outcome->message, c.message) << c.name;
        EXPECT_TRUE(console.Contains("Request Error: " + c.message)) << c.name;
    }
    // Some data beyond the limit may already sit in socket buffers when the transport hangs up, so
    // the check allows up to twice the limit.
    EXPECT_LT(_chunkedSent.load(), 2 * Limit) << "the endless answer was not stopped at the limit";
    EXPECT_EQ(_elsewhere.load(), 0) << "the sealed body went to the redirect's target";
}

}  // namespace
