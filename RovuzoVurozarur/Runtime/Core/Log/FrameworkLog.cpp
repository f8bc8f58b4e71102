#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/DefaultHelper/DefaultLogHelper.h"

namespace RovuzoVurozarur {

std::string_view EnumName(FrameworkLogLevel level) {
    switch (level) {
    case FrameworkLogLevel::Debug: return "Debug";
    case FrameworkLogLevel::Info: return "Info";
    case FrameworkLogLevel::Warning: return "Warning";
    case FrameworkLogLevel::Error: return "Error";
    case FrameworkLogLevel::Fatal: return "Fatal";
    }
    return {};
}

namespace FrameworkLog {
namespace {

constinit DefaultLogHelper s_defaultLogHelper;
std::atomic<ILogHelper*> s_LogHelper{&s_defaultLogHelper};

void KeepAlive(std::shared_ptr<ILogHelper> helper) {
    static std::mutex mutex;
    static auto* installed = new std::vector<std::shared_ptr<ILogHelper>>();  // leaked: read until exit
    std::lock_guard lock(mutex);
    installed->push_back(std::move(helper));
}

}  // namespace

ENGINE_REGISTER_INTERFACE(ILogHelper);

void SetLogHelper(std::shared_ptr<ILogHelper> logHelper) {
    ILogHelper* raw = logHelper.get();
    if (logHelper) KeepAlive(std::move(logHelper));
    s_LogHelper.store(raw, std::memory_order_release);
}

ILogHelper* Detail::LogHelper() noexcept { return s_LogHelper.load(std::memory_order_acquire); }

}  // namespace FrameworkLog
}  // namespace RovuzoVurozarur
