/*
 * Keeps the process-wide log helper and the text names of the levels. Installing and reading the
 * helper both go through Slot(), so whichever comes first creates the slot with a DefaultLogHelper
 * in it.
 */
#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/HelperSlot.h"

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

// Built on first use, so lines logged while statics are set up are written too.
Utility::HelperSlot<ILogHelper>& Slot() {
    // Never deleted, so lines logged during static destruction still find the slot; initialization
    // of a local static runs once even when threads race here.
    static auto& slot = *new Utility::HelperSlot<ILogHelper>(std::make_shared<DefaultLogHelper>());
    return slot;
}

}  // namespace

ENGINE_REGISTER_INTERFACE(ILogHelper);

void SetLogHelper(std::shared_ptr<ILogHelper> logHelper) { Slot().Install(std::move(logHelper)); }

ILogHelper* Detail::LogHelper() noexcept { return Slot().Current(); }

}  // namespace FrameworkLog
}  // namespace RovuzoVurozarur
