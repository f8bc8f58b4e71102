#pragma once
namespace DadodeZOZ::Core {

// Marker of every event class carried by the EventBus.
class IEvent {
public:
    virtual ~IEvent() = default;
};

}  // namespace DadodeZOZ::Core
