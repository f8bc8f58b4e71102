#include "Engine/Device/Clipboard.h"

#include <mutex>

namespace Engine {
namespace {

std::mutex mutex;
std::string text;

}  // namespace

std::string Clipboard::Text() {
    std::lock_guard lock(mutex);
    return text;
}

void Clipboard::SetText(std::string value) {
    std::lock_guard lock(mutex);
    text = std::move(value);
}

}  // namespace Engine
