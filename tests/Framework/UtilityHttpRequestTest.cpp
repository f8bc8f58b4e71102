/*
 * Sends requests to the local server through the task-based calls and checks how each outcome
 * reaches the caller. A good answer gives the body, while a bad status or a lost connection fails
 * the task with a request error that carries the details. Time-outs and cancellation differ by
 * call: the text calls complete with an empty string, and the byte call ends canceled. Tests about
 * time step a counted number of frames, and the others wait for completion.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Loop/Time.h"
#include "Engine/Net/MultipartForm.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;
using Engine::WebRequestResult;

// The task's request error, or none when it did not fail with one.
template <class T>
std::optional<Http::WebRequestException> RequestErrorOf(const Engine::Task<T>& task) {
    // An empty optional covers both a task without an exception and one that failed with some
    // other type, which the last handler swallows. The specific handler has to come first.
    try {
        if (auto error = task.Exception()) std::rethrow_exception(error);
    } catch (const Http::WebRequestException& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

class UtilityHttpRequest : public HttpTest {};

TEST_F(UtilityHttpRequest, GetAnswersTheBodyAndFailsWithTheRequestErrorOtherwise) {
    // All three start before the first wait, so they run side by side.
    auto ok = Http::Get(Url("/status/200"), 60);
    auto missing = Http::Get(Url("/status/404"), 60);
    auto refused = Http::Get("http://127.0.0.1:1/", 60);
    Complete(ok);
    Complete(missing);
    Complete(refused);

    EXPECT_EQ(ok.Result(), "status 200");
    // Not the empty text: the version check tells a failed check by the error.
    auto notFound = RequestErrorOf(missing);
    ASSERT_TRUE(notFound) << "a 404 must fail the task";
    EXPECT_EQ(notFound->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(notFound->ResponseCode(), 404);
    EXPECT_EQ(notFound->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(notFound->Text(), "status 404");
    auto noConnection = RequestErrorOf(refused);
    ASSERT_TRUE(noConnection) << "a refused connection must fail the task";
    EXPECT_EQ(noConnection->Result(), WebRequestResult::ConnectionError);
    // No answer came, so there is no status code to report.
    EXPECT_EQ(noConnection->ResponseCode(), 0);
}

TEST_F(UtilityHttpRequest, TimeOutAnswersTheEmptyTextInScaledTime) {
    auto get = Http::Get(Url("/slow"), 1);
    // Frames last 0.25 s, so the 1 s limit falls between this check and the next: 0.75 s, then 1.5
    // s.
    Frames(3);  // 0.75 s
    EXPECT_FALSE(get.IsCompleted());
    Frames(3);
    ASSERT_TRUE(get.IsCompleted());
    EXPECT_EQ(get.Result(), "");
}

TEST_F(UtilityHttpRequest, TimeOutStandsStillWhileTheTimeScaleIsZero) {
    Engine::Time::SetTimeScale(0);
    auto get = Http::Get(Url("/slow"), 1);
    auto bytes = Http::GetBytes(Url("/slow"), 1);
    Frames(40);  // 10 s of unscaled time
    EXPECT_FALSE(get.IsCompleted());
    EXPECT_FALSE(bytes.IsCompleted());

    // The route holds its answer until this call, so it has to come before the waits. The late
    // answers then arrive normally, which shows that the time-out had not run out.
    server.Release();
    Complete(get);
    Complete(bytes);
    EXPECT_EQ(get.Result(), "finally");
    EXPECT_EQ(std::string(bytes.Result().begin(), bytes.Result().end()), "finally");
}

TEST_F(UtilityHttpRequest, PostFormsSendTheirBodyUnderTheirContentType) {
    Engine::MultipartForm multipart;
    multipart.AddField("field", "from a form");
    struct Case {
        const char* form;
        Engine::Task<std::string> post;
        std::string body;
    };
    std::vector<Case> cases;
    // The text is escaped as one value, so & and = turn into %26 and %3D and do not separate
    // fields.
    cases.push_back({"text", Http::Post(Url("/echo"), std::string("tile game&x=1"), 60),
                     "application/x-www-form-urlencoded|tile%20game%26x%3D1"});
    cases.push_back(
        {"fields",
         Http::Post(Url("/echo"), std::map<std::string, std::string>{{"name", "tile game"}, {"level", "3"}}, 60),
         "application/x-www-form-urlencoded|level=3&name=tile%20game"});
    cases.push_back({"multipart", Http::Post(Url("/echo"), multipart, 60), "multipart|from a form"});
    // The posts are already under way since the list was filled; this loop only collects their
    // answers.
    for (const Case& c : cases) {
        Complete(c.post);
        EXPECT_EQ(c.post.Result(), c.body) << c.form;
    }
}

TEST_F(UtilityHttpRequest, SendWebRequestLeavesAFailedRequestWithTheCaller) {
    // Shared with the call, so the test's own pointer still reaches the request after the task has
    // failed.
    auto request = std::make_shared<Engine::WebRequest>(Url("/status/500"));
    Engine::CancellationTokenSource cts;
    auto sent = Http::SendWebRequest(request, cts);
    Complete(sent);
    ASSERT_TRUE(RequestErrorOf(sent));
    // Not released: the caller still reads its body.
    EXPECT_EQ(request->Text(), "status 500");
}

TEST_F(UtilityHttpRequest, SendWebRequestAnswersTheEmptyTextOnceCancelled) {
    auto request = std::make_shared<Engine::WebRequest>(Url("/slow"));
    Engine::CancellationTokenSource cts;
    auto sent = Http::SendWebRequest(request, cts);
    // The route is never released here, so only the cancellation below can end the request.
    Frames(2);
    cts.Cancel();
    Frames(1);
    ASSERT_TRUE(sent.IsCompleted());
    // Cancelling is not an error for the task; the abort shows only on the request itself.
    EXPECT_EQ(sent.Result(), "");
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);  // aborted
}

TEST_F(UtilityHttpRequest, GetBytesEndsCanceledOnTimeOutOrTheCallersToken) {
    auto ok = Http::GetBytes(Url("/status/200"), 60);
    auto missing = Http::GetBytes(Url("/status/404"), 60);
    Engine::CancellationTokenSource caller;
    auto canceled = Http::GetBytes(Url("/slow"), 60, caller.Token());
    // This one has no caller token, so its 1 s limit alone can end it.
    auto timedOut = Http::GetBytes(Url("/slow"), 1);
    Complete(ok);
    Complete(missing);
    caller.Cancel();
    // One wait serves both: the cancelled request gets frames to finish, and 6 x 0.25 s = 1.5 s
    // passes the other's limit.
    Frames(6);

    EXPECT_EQ(std::string(ok.Result().begin(), ok.Result().end()), "status 200");
    EXPECT_TRUE(RequestErrorOf(missing));
    EXPECT_TRUE(canceled.IsCanceled());
    // Reading the result of a canceled task throws, so callers of the byte version must handle a
    // time-out as an exception.
    EXPECT_THROW(canceled.Result(), Engine::OperationCanceledException);
    EXPECT_TRUE(timedOut.IsCanceled());
}

}  // namespace
}  // namespace UtilityHttpTesting
