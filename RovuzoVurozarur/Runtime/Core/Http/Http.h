#pragma once
// Utility::Http: HTTP helpers for the framework and the game logic, in two
// families over the engine's web request.
//
// Awaitable requests answer an Engine::Task that completes on a later frame.
// Each carries a time-out counted in the game's scaled frame time at every
// Update, so it stands still while the time scale is 0 and the request then
// waits for the transfer alone. The time-out bounds the whole request, not
// the idle time between bytes.
//
//   Get, Post        body text; an error status, connection or data error
//                    fails the task with WebRequestException (a 404 is not
//                    the empty text); the time-out answers the empty text.
//   SendWebRequest   the same for a request the caller prepared, cancelled
//                    through the caller's source.
//   GetBytes         body bytes; errors as above; the time-out or the
//                    caller's token ends the task as canceled.
//   DownloadFileAsync streams into a file and never raises for the
//                    transfer: Success, Failed (error status, transfer
//                    error, time-out) or Canceled (the caller's token).
//
// Routine requests start a routine on the update driver through
// Utility::Loop at once, and call their callback once the transfer has
// finished. They hand out no handle: Utility::Loop::StopAllRoutines or the
// driver's destruction ends them early, which drops (and so aborts) a request
// no callback has received yet.
//
// Every request follows redirects only to https, or to plain http on a
// loopback host (Engine::SecureUrl); any other redirect fails the request
// (a ProtocolError naming the URL). A body kept in memory is held to the cap
// of its kind, and an answer past it fails like an error status (a
// DataProcessingError naming the limit): MaxTextBytes for the text requests,
// MaxBytes for GetBytes and the routine Get, Post and UploadByPut,
// MaxTextureBytes for GetTexture and MaxAudioClipBytes for GetAudioClip
// (their decoders then keep to the texture's and the clip's own bounds). A
// request the caller prepares for SendWebRequest keeps the limits it was
// given; the downloads to a file are not capped.
//
// Nothing is logged. Main thread only: every callback runs on it.
//
// The routine requests run on Utility::Loop, so Http sits above it in a
// folder of its own rather than with the helpers in Utility.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Audio/AudioFileType.h"
#include "Engine/Net/MultipartForm.h"
#include "Engine/Net/WebRequest.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Core/Http/FileDownloadResponse.h"
#include "RovuzoVurozarur/Runtime/Core/Http/FileDownloadResult.h"
#include "RovuzoVurozarur/Runtime/Core/Http/WebRequestException.h"

namespace RovuzoVurozarur::Utility::Http {

inline constexpr std::uint64_t MaxTextBytes = 16u * 1024u * 1024u;
inline constexpr std::uint64_t MaxBytes = 64u * 1024u * 1024u;
inline constexpr std::uint64_t MaxTextureBytes = 32u * 1024u * 1024u;
inline constexpr std::uint64_t MaxAudioClipBytes = 64u * 1024u * 1024u;

// --- Awaitable requests ----------------------------------------------------

Engine::Task<std::string> Get(std::string url, float timeout = 5);
// The text percent-encoded as UTF-8 is the body, under
// "application/x-www-form-urlencoded".
Engine::Task<std::string> Post(std::string url, std::string postData, float timeout = 5);
// The fields as one URL-encoded form body, under the same content type.
Engine::Task<std::string> Post(std::string url, const std::map<std::string, std::string>& formFields,
                               float timeout = 5);
// The form's multipart body under its own content type.
Engine::Task<std::string> Post(std::string url, const Engine::MultipartForm& formData, float timeout = 5);

// Sends the prepared request and answers its body text, or the empty text
// once `cts` is cancelled (the transfer is aborted). An unsuccessful request
// fails the task with WebRequestException and stays with the caller, who
// releases it.
Engine::Task<std::string> SendWebRequest(std::shared_ptr<Engine::WebRequest> request,
                                         Engine::CancellationTokenSource cts);

// The body bytes of a GET.
Engine::Task<std::vector<std::uint8_t>> GetBytes(std::string url, float timeout = 30,
                                                 Engine::CancellationToken cancellationToken = {});

// A GET of `url` streamed straight into `downloadFilePathAndName` (no
// temporary file), whose folder is created with its parents when missing.
//
// Resuming: with `resumeOffset` of 1 or more the request asks for
// "Range: bytes=<resumeOffset>-", and for "If-Range: <ifRange>" when `ifRange`
// (an ETag or a Last-Modified date of an earlier Response) is not empty. A
// partial answer (206) is appended to the file; any other answer restarts the
// file from zero, so a server that ignores the range, or whose file changed,
// never leaves old bytes in front of the whole body. With `resumeOffset` 0
// neither header is sent and the body is appended to whatever the file
// holds: the caller deletes a stale file first.
//
// `onHeaders` is called at most once, on the first frame that sees a
// response code, also when the request later fails. `onProgress` is called
// with 0 before the request is sent, then once per frame with the bytes
// received, and once more when the transfer has finished (not after a
// cancellation). The file is never deleted or truncated when the download
// ends: what arrived stays, ready to be resumed. The transfer is checked
// once per frame. A folder that cannot be created or a file that cannot be
// opened fails the task.
Engine::Task<FileDownloadResult> DownloadFileAsync(std::string url, std::string downloadFilePathAndName,
                                                   std::int64_t resumeOffset = 0, std::string ifRange = {},
                                                   float timeout = 30, Engine::CancellationToken cancellationToken = {},
                                                   std::function<void(const FileDownloadResponse&)> onHeaders = {},
                                                   std::function<void(std::int64_t)> onProgress = {});

// --- Routine requests ------------------------------------------------------

// The callback borrows the request: it is released right after the callback.
using BorrowedRequestCallback = std::function<void(Engine::WebRequest&)>;
// The callback shares the request and may keep it.
using SharedRequestCallback = std::function<void(const std::shared_ptr<Engine::WebRequest>&)>;

// GET `url` into memory; `actionResult` gets the finished request on every outcome.
void Get(std::string url, BorrowedRequestCallback actionResult);
// GET `url` into the file, created or overwritten; `actionResult` gets the
// finished request on every outcome.
void DownloadFile(std::string url, std::string downloadFilePathAndName, SharedRequestCallback actionResult);
// GET `url` decoded into a readable texture (PNG or JPEG, within
// Texture2D's pixel budget); `actionResult` gets the texture when the
// request succeeded and the body decoded, and null otherwise.
void GetTexture(std::string url, std::function<void(std::shared_ptr<Engine::Texture2D>)> actionResult);
// GET `url` decoded as a sound of `audioType` (WAV, AIFF, Ogg Vorbis or
// MPEG audio, within AudioClip's bounds; FLAC is not read; Unknown takes the
// type the bytes show); `actionResult` is called only when the request
// succeeded and the body is a sound of that type that decoded.
void GetAudioClip(std::string url, std::function<void(std::shared_ptr<Engine::AudioClip>)> actionResult,
                  Engine::AudioFileType audioType = Engine::AudioFileType::Wav);
// POST `serverURL` with the form as a multipart body; `actionResult` gets the
// finished request on every outcome.
void Post(std::string serverURL, const Engine::MultipartForm& lstformData, SharedRequestCallback actionResult);
// PUT `contentBytes` to `url` as a raw body without a content type;
// `actionResult` gets true when the request succeeded.
void UploadByPut(std::string url, std::vector<std::uint8_t> contentBytes, std::function<void(bool)> actionResult);

}  // namespace RovuzoVurozarur::Utility::Http
