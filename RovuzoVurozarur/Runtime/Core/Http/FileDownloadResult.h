#pragma once
// The outcome of Utility::Http::DownloadFileAsync, an immutable value.
#include <cstdint>

#include "RovuzoVurozarur/Runtime/Core/Http/FileDownloadResponse.h"

namespace RovuzoVurozarur::Utility::Http {

enum class FileDownloadStatus {
    Success = 0,
    Canceled = 1,  // by the caller's token
    Failed = 2,    // an error status, a transfer error or the time-out
};

struct FileDownloadResult {
    FileDownloadStatus Status = FileDownloadStatus::Failed;
    // Taken when the download ended.
    FileDownloadResponse Response;
    // Body bytes this request received: bytes already in the file before the
    // call are not counted, and the resume offset is not added.
    std::int64_t NetworkBytes = 0;
};

}  // namespace RovuzoVurozarur::Utility::Http
