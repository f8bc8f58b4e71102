/*
 * Runs a fetch as a small state machine driven by Poll: no request yet, main address, perhaps the
 * fallback, finished. Once finished it stays so, and the outcome is the bytes or an error text.
 */
#include "Engine/Bundles/Remote/HostFetch.h"

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Bundles/Remote/BundleRequest.h"

namespace Engine::Bundles {

std::string HostFetch::Describe(const std::string& url, const std::string& reason) const {
    return _target.FileName + " Error : " + reason + " (" + url + ")";
}

// Replaces any earlier request. An exception becomes the fetch's error and leaves no request
// behind.
void HostFetch::Send(const std::string& url) {
    try {
        _request = _target.IsBundle ? NewBundleRequest(url) : NewContentRequest(url);
        _request->SetTimeout(_target.TimeoutSeconds);
        _request->SetMaxBodyBytes(_target.MaxBytes);
        _request->Send();
    } catch (const std::exception& e) {
        _request.reset();
        _finished = true;
        _error = Describe(url, e.what());
    }
}

bool HostFetch::Poll() {
    if (_finished) return true;
    if (!_request) Send(_target.MainUrl);
    // The finished test comes first because a failed Send leaves no request to ask.
    if (_finished || !_request->IsDone()) return _finished;
    const long code = _request->ResponseCode();
    const bool succeeded = _request->Result() == WebRequestResult::Success;
    if (succeeded && code >= 200 && code < 300) {
        _bytes = _request->Data();
        _request.reset();
        _finished = true;
        return true;
    }
    // Put together before the fallback is sent, since that replaces the request whose address and
    // error it quotes.
    const std::string failure =
        Describe(_request->Url(),
                 succeeded ? "HTTP " + std::to_string(code) + " answer without a usable Location" : _request->Error());
    if (!_onFallback && !_target.FallbackUrl.empty()) {
        BundleSystem::LogWarning(failure + "; trying the fallback address.");
        // Set once and never cleared, so the fallback gets a single try and its failure is the one
        // reported.
        _onFallback = true;
        Send(_target.FallbackUrl);
        return _finished;
    }
    _request.reset();
    _finished = true;
    _error = failure;
    return true;
}

}  // namespace Engine::Bundles
