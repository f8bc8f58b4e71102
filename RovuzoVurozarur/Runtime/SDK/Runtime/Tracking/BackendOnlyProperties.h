#pragma once
// The event properties that go to our backend only and never to an outside
// SDK: the store receipt and the order id of a purchase. Each adapter drops
// them at its edge, whatever routing handed it the event.
#include <string_view>

namespace DadodeZOZ::Tracking {

inline bool IsBackendOnlyProperty(std::string_view key) { return key == "store_receipt" || key == "order_id"; }

}  // namespace DadodeZOZ::Tracking
