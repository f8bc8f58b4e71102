#pragma once
// The stored forms of the analytics queue under "local_bi".
//
// Enciphered form (written): "E1:" and the standard Base64 of a list of
// records, each one protocol field 1 (length-delimited) holding the AES-GCM
// blob (AesGcmCipher.h) under the save key (SaveKey.h) of one queued event:
//
//   plain text of a record = flags (1 byte: 1 for a VIP event, else 0)
//                            | the encoding of its GameEventItem
//
// Each event is enciphered on its own, once, so a store only frames the
// records of the events queued since the last one, and a damaged byte costs
// the one event whose record it falls in: the records around it still read.
//
// Plain form (read once, from installations before the enciphered one): the
// Base64 of a ReportGameBatchRequest holding only `events`, then, when VIP
// events were queued, "|" and their ids joined by ",". Base64 never holds
// ":", so a text that starts with "E1:" is the enciphered form and any other
// is the plain one.
//
// Reading keeps every event it can: an event (or record) that does not decode
// is skipped where its field tag and length survive; a damaged tag or length,
// or a text cut short, ends the reading with the events read before it. A
// character outside the Base64 alphabet is read as zero bits, so that it
// damages at most the event it falls in and no other.
//
// Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DadodeZOZ::Tracking::BiStoredForm {

inline constexpr std::string_view EncipheredMarker = "E1:";

// The framed record of one event: the list of the enciphered form is these,
// one after the other, in queue order, after the marker and in Base64.
std::string Record(const API::GameEventItem& event, bool isVip, std::span<const std::uint8_t> key);

struct RestoredEvent {
    API::GameEventItem event;
    bool isVip = false;
    std::string record;  // its framed record as read; empty when read from the plain form
};

struct Restored {
    std::vector<RestoredEvent> events;
    // What did not read (never any of the text itself); none when it all did.
    std::optional<std::string> fault;
};

// The events of a stored text of either form.
Restored Read(std::string_view text, std::span<const std::uint8_t> key);

}  // namespace DadodeZOZ::Tracking::BiStoredForm
