#include <utility>

#include "Engine/Scene/Routine.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Http.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Loop.h"

namespace RovuzoVurozarur::Utility::Http {
namespace {

bool Succeeded(const Engine::WebRequest& request) {
    return request.Result() == Engine::WebRequestResult::Success;
}

// The routine holds the only reference until the callback: dropping the
// routine early disposes the request, which aborts the transfer.
Engine::Routine RunGet(std::string url, BorrowedRequestCallback actionResult) {
    auto request = std::make_unique<Engine::WebRequest>(std::move(url));
    co_yield request->Send();
    if (actionResult) actionResult(*request);
    request->Dispose();
}

Engine::Routine RunShared(std::shared_ptr<Engine::WebRequest> request, SharedRequestCallback actionResult) {
    co_yield request->Send();
    if (actionResult) actionResult(request);
}

Engine::Routine RunGetAudioClip(std::string url, std::function<void(std::shared_ptr<Engine::AudioClip>)> actionResult) {
    auto request = std::make_unique<Engine::WebRequest>(std::move(url));
    co_yield request->Send();
    if (!Succeeded(*request)) co_return;
    // A body that is not a WAV sound is a data-processing failure: no callback either.
    std::shared_ptr<Engine::AudioClip> clip;
    try {
        clip = std::make_shared<Engine::AudioClip>(Engine::AudioClip::FromWav(request->Url(), request->Data()));
    } catch (const Engine::Exception&) {
        co_return;
    }
    if (actionResult) actionResult(std::move(clip));
}  // the request is released here, after the callback or at once on failure

Engine::Routine RunUpload(std::shared_ptr<Engine::WebRequest> request, std::function<void(bool)> actionResult) {
    co_yield request->Send();
    if (actionResult) actionResult(Succeeded(*request));
}

}  // namespace

void Get(std::string url, BorrowedRequestCallback actionResult) {
    Loop::StartRoutine(RunGet(std::move(url), std::move(actionResult)));
}

void DownloadFile(std::string url, std::string downloadFilePathAndName, SharedRequestCallback actionResult) {
    auto request = std::make_shared<Engine::WebRequest>(std::move(url));
    request->DownloadToFile(downloadFilePathAndName, Engine::WebRequest::FileMode::Truncate);
    Loop::StartRoutine(RunShared(std::move(request), std::move(actionResult)));
}

void GetAudioClip(std::string url, std::function<void(std::shared_ptr<Engine::AudioClip>)> actionResult) {
    Loop::StartRoutine(RunGetAudioClip(std::move(url), std::move(actionResult)));
}

void Post(std::string serverURL, const Engine::MultipartForm& lstformData, SharedRequestCallback actionResult) {
    auto request = std::make_shared<Engine::WebRequest>(std::move(serverURL), "POST");
    request->SetBody(lstformData.Encode());
    Loop::StartRoutine(RunShared(std::move(request), std::move(actionResult)));
}

void UploadByPut(std::string url, std::vector<std::uint8_t> contentBytes, std::function<void(bool)> actionResult) {
    auto request = std::make_shared<Engine::WebRequest>(std::move(url), "PUT");
    request->SetBody(Engine::RequestBody::Raw(std::move(contentBytes)));
    Loop::StartRoutine(RunUpload(std::move(request), std::move(actionResult)));
}

}  // namespace RovuzoVurozarur::Utility::Http
