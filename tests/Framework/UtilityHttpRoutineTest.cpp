/*
 * Runs the callback-style HTTP helpers against a local test server, advancing frames by hand until
 * the answers arrive. Callbacks write into locals captured by reference, so a test has to pump
 * frames until those are filled before it checks them. The fixture adds a sound route and an
 * upload route to those of its base; the upload handler runs on a server thread and shares its
 * result with the test under a mutex. The cases cover plain answers, error statuses, a file that
 * cannot be opened, a body that cannot be decoded and a routine stopped midway.
 */
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Net/MultipartForm.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;
using Engine::WebRequest;
using Engine::WebRequestResult;

// A mono 16-bit WAV file of `samples` silent frames.
std::string Wav(std::uint32_t samples) {
    // Appends the low byte first, as RIFF demands whatever the byte order of the host: 8000
    // (0x1F40) in four bytes becomes 40 1F 00 00.
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 36 header bytes plus two bytes per sample, so
    // 800 samples give 1636.
    put(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);  // PCM
    put(wav, 1, 2);  // mono
    put(wav, 8000, 4);
    // Bytes per second, 8000 frames of 2 bytes; it has to agree with the sample rate above and the
    // frame size below.
    put(wav, 16000, 4);
    put(wav, 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, samples * 2, 4);
    wav.append(samples * 2, '\0');
    return wav;
}

class UtilityHttpRoutine : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        server.Http.Get("/sound.wav", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Wav(800), "audio/wav");
        });
        // The response is left untouched, which httplib sends as status 200, so the upload counts
        // as a success.
        server.Http.Put("/upload", [this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(uploadMutex);
            // "(none)" tells a request without the header from one with an empty value.
            upload =
                (req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "(none)") + "|" + req.body;
        });
    }
    // Returns a copy made under the lock, so the caller never reads the string while the handler
    // writes it.
    std::string Upload() {
        std::lock_guard lock(uploadMutex);
        return upload;
    }

private:
    std::mutex uploadMutex;
    std::string upload;
};

TEST_F(UtilityHttpRoutine, GetHandsTheFinishedRequestOnEveryOutcome) {
    struct Seen {
        WebRequestResult result;
        long code;
        std::string text;
    };
    std::optional<Seen> ok, missing;
    // The request comes by reference, so the callback copies out what the checks need instead of
    // keeping its address.
    Http::Get(Url("/status/200"), [&](WebRequest& r) { ok = Seen{r.Result(), r.ResponseCode(), r.Text()}; });
    Http::Get(Url("/status/404"), [&](WebRequest& r) { missing = Seen{r.Result(), r.ResponseCode(), r.Text()}; });
    ASSERT_TRUE(frames.Until("both answers", [&] { return ok && missing; }));
    EXPECT_EQ(ok->result, WebRequestResult::Success);
    EXPECT_EQ(ok->text, "status 200");
    EXPECT_EQ(missing->result, WebRequestResult::ProtocolError);
    EXPECT_EQ(missing->code, 404);
    EXPECT_EQ(missing->text, "status 404");
}

TEST_F(UtilityHttpRoutine, DownloadFileOverwritesTheFileAndSharesTheRequest) {
    // Old content of another byte value: anything left over from it would break the comparison at
    // the end.
    Write(PathOf("file.bin"), std::string(10000, 'o'));
    std::shared_ptr<WebRequest> kept;
    Http::DownloadFile(Url("/resource"), PathOf("file.bin"), [&](const std::shared_ptr<WebRequest>& r) { kept = r; });
    ASSERT_TRUE(frames.Until("the kept request", [&] { return kept != nullptr; }));
    Frames(2);  // the routine has ended; the request stays with the callback
    EXPECT_EQ(kept->Result(), WebRequestResult::Success);
    EXPECT_EQ(kept->DownloadedBytes(), Resource().size());
    // Compared inside EXPECT_TRUE so that a failure does not print both bodies in full.
    EXPECT_TRUE(Read(PathOf("file.bin")) == Resource());
}

TEST_F(UtilityHttpRoutine, DownloadFileToAPathThatCannotBeOpenedLogsAndNeverCallsBack) {
    // A directory already stands at the target path, so opening it as a file for writing fails.
    std::filesystem::create_directories(PathOf("taken"));
    Engine::Console::SetEcho(false);
    Engine::Console::Capture console;
    bool called = false;
    Http::DownloadFile(Url("/resource"), PathOf("taken"), [&](const std::shared_ptr<WebRequest>&) { called = true; });
    Frames(2);
    Engine::Console::SetEcho(true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(console.Contains("Cannot open the download file", Engine::LogType::Error));
}

TEST_F(UtilityHttpRoutine, PostAndUploadSendTheirBodies) {
    Engine::MultipartForm form;
    form.AddField("field", "sections");
    std::string posted;
    // An empty optional means no callback yet, which a plain bool could not tell from a failed
    // upload.
    std::vector<std::optional<bool>> uploads(2);
    Http::Post(Url("/echo"), form, [&](const std::shared_ptr<WebRequest>& r) { posted = r->Text(); });
    Http::UploadByPut(Url("/upload"), {'r', 'a', 'w'}, [&](bool ok) { uploads[0] = ok; });
    Http::UploadByPut(Url("/status/404"), {'x'}, [&](bool ok) { uploads[1] = ok; });
    // uploads[1] asks here whether an answer came, not whether it was true; the failed upload ends
    // the wait as well.
    ASSERT_TRUE(frames.Until("the post and both uploads", [&] { return !posted.empty() && uploads[0] && uploads[1]; }));
    EXPECT_EQ(posted, "multipart|sections");
    EXPECT_EQ(uploads[0], true);
    EXPECT_EQ(Upload(), "(none)|raw");
    EXPECT_EQ(uploads[1], false);  // no PUT route there: 404
}

TEST_F(UtilityHttpRoutine, GetAudioClipCallsBackOnlyWithADecodedClip) {
    std::shared_ptr<Engine::AudioClip> clip;
    int calls = 0;
    auto callback = [&](std::shared_ptr<Engine::AudioClip> c) {
        ++calls;
        clip = std::move(c);
    };
    Http::GetAudioClip(Url("/sound.wav"), callback);
    Http::GetAudioClip(Url("/status/404"), callback);
    Http::GetAudioClip(Url("/status/200"), callback);  // not a sound
    ASSERT_TRUE(frames.Until("the callback", [&] { return calls > 0; }));
    // The wait above ends with the first callback. These frames give the other two requests time
    // to answer, and a wrong callback from either would raise the count to 2.
    Frames(20);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Samples(), 800u);
}

TEST_F(UtilityHttpRoutine, StoppingAllRoutinesEndsAPendingRequestWithoutItsCallback) {
    bool called = false;
    Http::Get(Url("/slow"), [&](WebRequest&) { called = true; });
    Frames(2);
    // The routines stop before the server is released, so an answer that arrives in the later
    // frames finds no routine left to call back.
    RovuzoVurozarur::Utility::Loop::StopAllRoutines();
    server.Release();
    frames.For(0.3);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace UtilityHttpTesting
