/*
 * Copies the status code and four headers out of a request into a value of its own, which stays
 * usable after the request has been released.
 */
#include "RovuzoVurozarur/Runtime/Core/Http/FileDownloadResponse.h"

#include "Engine/Net/WebRequest.h"

namespace RovuzoVurozarur::Utility::Http {

FileDownloadResponse FileDownloadResponse::From(const Engine::WebRequest& request) {
    return {
        .StatusCode = request.ResponseCode(),
        .ETag = request.GetResponseHeader("ETag"),
        .LastModified = request.GetResponseHeader("Last-Modified"),
        .ContentRange = request.GetResponseHeader("Content-Range"),
        .ContentLength = request.GetResponseHeader("Content-Length"),
    };
}

}  // namespace RovuzoVurozarur::Utility::Http
