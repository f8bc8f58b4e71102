/*
 * Keeps one process-wide string behind a mutex; readers get a copy made under the lock, so later
 * writes cannot change it.
 */
#include "Engine/Device/Clipboard.h"

#include <mutex>

namespace Engine {
namespace {

std::mutex mutex;

std::string& Held() {
    static std::string& text = *new std::string();  // leaked: ProcessState.h
    return text;
}

}  // namespace

std::string Clipboard::Text() {
    std::lock_guard lock(mutex);
    return Held();
}

void Clipboard::SetText(std::string value) {
    std::lock_guard lock(mutex);
    Held() = std::move(value);
}

}  // namespace Engine
