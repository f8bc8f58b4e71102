#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"

#include <exception>
#include <mutex>
#include <string>

#include "Engine/Core/InvokeLogged.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace DadodeZOZ::Core {
namespace {

// Lists are created on first use of their type, possibly off the main thread
// (DispatchInMainThread from a worker names its type too), so the roster of
// lists has its own lock; only the test reset reads it.
std::mutex& RosterMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

}  // namespace

std::vector<EventBus::IEventList*>& EventBus::Roster() {
    static auto* lists = new std::vector<IEventList*>();
    return *lists;
}

bool EventBus::Unsubscribe(const ListenerPtr& listener) {
    if (!listener) return false;
    return listener->_list.Remove(listener);
}

void EventBus::Track(IEventList& list) {
    std::lock_guard lock(RosterMutex());
    Roster().push_back(&list);
}

void EventBus::ResetForTests() {
    std::lock_guard lock(RosterMutex());
    for (IEventList* list : Roster()) list->Clear();
}

void EventBus::LogHandlerException(const Engine::Type& eventType) {
    std::string text;
    Engine::LogException(std::current_exception(), [&text](const std::exception* e) {
        text = e ? RovuzoVurozarur::Utility::Text::ToText(*e) : "unknown exception";
    });
    RovuzoVurozarur::Log::Error("EventBus Exception [{0}]: {1}", eventType.Name(), text);
}

}  // namespace DadodeZOZ::Core
