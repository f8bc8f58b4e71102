#include <utility>

#include "Engine/Audio/AudioDecoder.h"
#include "Engine/Scene/Routine.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "RovuzoVurozarur/Runtime/Core/Http/NewRequest.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"

namespace RovuzoVurozarur::Utility::Http {
namespace {

using RequestFactory = std::function<std::shared_ptr<Engine::WebRequest>()>;

bool Succeeded(const Engine::WebRequest& request) { return request.Result() == Engine::WebRequestResult::Success; }

// Each routine builds its request in its first step, so a request that
// cannot be built (a file that cannot be opened) ends the routine with the
// error logged by the scheduler. Until the callback, the routine holds the
// only reference: ending it early disposes the request, which aborts the
// transfer.

Engine::Routine RunGet(std::string url, BorrowedRequestCallback actionResult) {
    const auto request = Detail::NewRequest(std::move(url), "GET", MaxBytes);
    co_yield request->Send();
    if (actionResult) actionResult(*request);
    request->Dispose();
}

Engine::Routine RunShared(RequestFactory build, SharedRequestCallback actionResult) {
    const std::shared_ptr<Engine::WebRequest> request = build();
    co_yield request->Send();
    if (actionResult) actionResult(request);
}

Engine::Routine RunGetAudioClip(std::string url, std::function<void(std::shared_ptr<Engine::AudioClip>)> actionResult,
                                Engine::AudioFileType audioType) {
    const auto request = Detail::NewRequest(std::move(url), "GET", MaxAudioClipBytes);
    co_yield request->Send();
    if (!Succeeded(*request)) co_return;
    // A body that is not a sound of that type is a data-processing failure: no callback either.
    std::shared_ptr<Engine::AudioClip> clip;
    try {
        clip = Engine::AudioDecoder::Decode(request->Url(), request->Data(), audioType);
    } catch (const Engine::Exception&) {
        co_return;
    }
    if (actionResult) actionResult(std::move(clip));
}  // the request is released here, after the callback or at once on failure

Engine::Routine RunGetTexture(std::string url, std::function<void(std::shared_ptr<Engine::Texture2D>)> actionResult) {
    const auto request = Detail::NewRequest(std::move(url), "GET", MaxTextureBytes);
    co_yield request->Send();
    std::shared_ptr<Engine::Texture2D> texture;
    if (Succeeded(*request)) {
        const auto& body = request->Data();
        texture = Engine::Texture2D::Decode(request->Url(), {body.data(), body.size()});
    }
    if (actionResult) actionResult(std::move(texture));
}

Engine::Routine RunUpload(std::string url, std::vector<std::uint8_t> contentBytes,
                          std::function<void(bool)> actionResult) {
    const auto request = Detail::NewRequest(std::move(url), "PUT", MaxBytes);
    request->SetBody(Engine::RequestBody::Raw(std::move(contentBytes)));
    co_yield request->Send();
    if (actionResult) actionResult(Succeeded(*request));
}

}  // namespace

void Get(std::string url, BorrowedRequestCallback actionResult) {
    Loop::StartRoutine(RunGet(std::move(url), std::move(actionResult)));
}

void DownloadFile(std::string url, std::string downloadFilePathAndName, SharedRequestCallback actionResult) {
    RequestFactory build = [url = std::move(url), path = std::move(downloadFilePathAndName)] {
        auto request = Detail::NewRequest(url, "GET", std::nullopt);
        request->DownloadToFile(path, Engine::WebRequest::FileMode::Truncate);
        return request;
    };
    Loop::StartRoutine(RunShared(std::move(build), std::move(actionResult)));
}

void GetTexture(std::string url, std::function<void(std::shared_ptr<Engine::Texture2D>)> actionResult) {
    Loop::StartRoutine(RunGetTexture(std::move(url), std::move(actionResult)));
}

void GetAudioClip(std::string url, std::function<void(std::shared_ptr<Engine::AudioClip>)> actionResult,
                  Engine::AudioFileType audioType) {
    Loop::StartRoutine(RunGetAudioClip(std::move(url), std::move(actionResult), audioType));
}

void Post(std::string serverURL, const Engine::MultipartForm& lstformData, SharedRequestCallback actionResult) {
    RequestFactory build = [url = std::move(serverURL), body = lstformData.Encode()] {
        auto request = Detail::NewRequest(url, "POST", MaxBytes);
        request->SetBody(body);
        return request;
    };
    Loop::StartRoutine(RunShared(std::move(build), std::move(actionResult)));
}

void UploadByPut(std::string url, std::vector<std::uint8_t> contentBytes, std::function<void(bool)> actionResult) {
    Loop::StartRoutine(RunUpload(std::move(url), std::move(contentBytes), std::move(actionResult)));
}

}  // namespace RovuzoVurozarur::Utility::Http
