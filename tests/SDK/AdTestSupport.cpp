/*
 * Keeps the events given to the recording tracking service in one list, in call order, which tests
 * then search by name and read property by property. Envelopes come back empty, and an event's
 * flags are not kept.
 */
#include "AdTestSupport.h"

#include "Engine/Core/Type.h"

namespace AdTesting {

ENGINE_REGISTER_CLASS(RecordedTracking, DadodeZOZ::Tracking::ITracking);

std::string RecordedTracking::Sent::Text(const std::string& key) const {
    auto found = properties.find(key);
    if (found == properties.end() || !found->second.has_value()) return "";
    return std::any_cast<std::string>(found->second);
}

// An absent key gives -1; a value that is not a double, or is empty, throws std::bad_any_cast.
double RecordedTracking::Sent::Number(const std::string& key) const {
    auto found = properties.find(key);
    return found == properties.end() ? -1 : std::any_cast<double>(found->second);
}

// Null properties are recorded as an empty set.
void RecordedTracking::SendEvent(const std::string& eventName, const BiProperties* businessProperties, bool, bool, bool,
                                 bool, bool, bool, bool) {
    sent.push_back({eventName, businessProperties ? *businessProperties : BiProperties{}});
}

DadodeZOZ::API::GameEventItem RecordedTracking::CreateEventEnvelope(const std::string&, const BiProperties*) {
    return {};
}

std::vector<RecordedTracking::Sent> RecordedTracking::Named(const std::string& name) const {
    std::vector<Sent> found;
    for (const Sent& event : sent)
        if (event.name == name) found.push_back(event);
    return found;
}

}  // namespace AdTesting
