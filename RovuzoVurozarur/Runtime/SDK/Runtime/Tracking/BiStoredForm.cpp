/*
 * Turns an event into a framed, enciphered record and reads a stored text of either form back into
 * events. Read picks the form by its marker; both paths undo the Base64 and hand the bytes to
 * ReadFields, which walks the fields and leaves each body to the decoder its caller supplies.
 * Damage found on the way is collected as messages and not thrown, so the caller receives the
 * readable events and a description of the damage side by side. Record and ReadEnciphered have to
 * agree on the field number, the flag byte and the cipher.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiStoredForm.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <unordered_set>

#include "Engine/Core/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::Tracking::BiStoredForm {
namespace {

using google::protobuf::internal::WireFormatLite;

constexpr int RecordField = 1;
constexpr int EventsField = API::ReportGameBatchRequest::kEventsFieldNumber;
constexpr char VipFlag = 1;
constexpr char VipSeparator = '|';

// A view of the same memory, not a copy, so the text has to outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives the six-bit value of a Base64 character: 'b' gives 27. Anything else, "=" included, gives
// -1, which DecodeLeniently turns into zero bits.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Base64 read group by group: a character outside the alphabet counts as
// zero bits, a group cut short is dropped, "=" pads only the last group.
std::string DecodeLeniently(std::string_view text) {
    // Ten characters make two groups, and the last two characters are dropped.
    const std::size_t groups = text.size() / 4;
    std::string bytes;
    bytes.reserve(groups * 3);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string_view group = text.substr(g * 4, 4);
        // A last group ending in "==" yields one byte, one ending in a single "=" yields two. In
        // an earlier group "=" is taken as damage and still yields three bytes, so that the bytes
        // after it keep their positions.
        const int padding = g + 1 < groups || group[3] != '=' ? 0 : group[2] == '=' ? 2 : 1;
        std::uint32_t bits = 0;
        // Four values of six bits fill 24 bits: "TWFu" gives 19, 22, 5 and 46, which split into
        // the bytes 77, 97 and 110.
        for (char c : group) bits = bits << 6 | static_cast<std::uint32_t>(std::max(Sextet(c), 0));
        bytes += static_cast<char>(bits >> 16);
        if (padding < 2) bytes += static_cast<char>(bits >> 8 & 0xFF);
        if (padding < 1) bytes += static_cast<char>(bits & 0xFF);
    }
    return bytes;
}

std::string Decode(std::string_view base64, std::vector<std::string>& faults) {
    // The strict decoder goes first. Once it refuses, a fault is noted even if every event then
    // reads, so the caller learns that the text was not intact.
    if (std::optional<std::string> bytes = Engine::Base64::Decode(base64)) return *std::move(bytes);
    faults.emplace_back("the stored text is not Base64 throughout");
    return DecodeLeniently(base64);
}

// Reads the length-delimited fields `field` of `bytes` in order, each through
// `decode` (the framed field, its body) into `restored`; a body that does not
// decode is skipped, a damaged tag or length ends the reading.
void ReadFields(std::string_view bytes, int field, Restored& restored, std::vector<std::string>& faults,
                const std::function<std::optional<RestoredEvent>(std::string_view, std::string_view)>& decode) {
    google::protobuf::io::CodedInputStream input(Bytes(bytes).data(), static_cast<int>(bytes.size()));
    std::size_t skipped = 0;
    for (;;) {
        // The start is kept from before the tag, so that the decoder can be given the whole framed
        // field as well as its body.
        const auto begin = static_cast<std::size_t>(input.CurrentPosition());
        if (begin == bytes.size()) break;
        const std::uint32_t tag = input.ReadTag();
        std::uint32_t length = 0;
        // The tests run in order, because the length can be read only after a matching tag. The
        // length is then held against what is left: at position 40 of 100 bytes, 60 passes and 61
        // ends the reading.
        if (WireFormatLite::GetTagFieldNumber(tag) != field ||
            WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED ||
            !input.ReadVarint32(&length) || length > bytes.size() - static_cast<std::size_t>(input.CurrentPosition())) {
            faults.push_back("a damaged field tag or length ends the reading after " +
                             std::to_string(restored.events.size() + skipped) + " events");
            break;
        }
        const auto body = static_cast<std::size_t>(input.CurrentPosition());
        // Moves past the body before it is decoded, so a body that fails does not disturb where
        // the next field starts.
        input.Skip(static_cast<int>(length));
        if (std::optional<RestoredEvent> event =
                decode(bytes.substr(begin, body + length - begin), bytes.substr(body, length))) {
            restored.events.push_back(*std::move(event));
        } else {
            ++skipped;
        }
    }
    // Put in front, so the count of skipped events comes first in the joined message.
    if (skipped > 0) faults.insert(faults.begin(), std::to_string(skipped) + " damaged events skipped");
}

void ReadEnciphered(std::string_view base64, std::span<const std::uint8_t> key, Restored& restored,
                    std::vector<std::string>& faults) {
    const std::string bytes = Decode(base64, faults);
    ReadFields(bytes, RecordField, restored, faults,
               [&](std::string_view framed, std::string_view blob) -> std::optional<RestoredEvent> {
                   std::vector<std::uint8_t> plain;
                   try {
                       // A blob that does not decrypt throws; that is turned into one skipped
                       // record, and the reading goes on with the next.
                       plain = Save::AesGcmCipher::Decrypt(Bytes(blob), key);
                   } catch (const std::exception&) {
                       return std::nullopt;
                   }
                   RestoredEvent event;
                   // The empty test comes first, because the flag test needs a byte to look at. A
                   // flag above 1 is treated as damage, and the event's encoding starts at the
                   // second byte.
                   if (plain.empty() || plain[0] > VipFlag ||
                       !event.event.ParseFromArray(plain.data() + 1, static_cast<int>(plain.size() - 1))) {
                       return std::nullopt;
                   }
                   event.isVip = plain[0] == VipFlag;
                   // Copies the frame out of the local bytes, so the next store can write this
                   // record again without enciphering it.
                   event.record = framed;
                   return event;
               });
}

void ReadPlain(std::string_view text, Restored& restored, std::vector<std::string>& faults) {
    const std::size_t separator = text.find(VipSeparator);
    // Holds views into the text, which stays alive for the whole call. The loop below drops empty
    // entries, so "a,,b" gives the ids a and b.
    std::unordered_set<std::string_view> vipIds;
    if (separator != std::string_view::npos) {
        std::string_view rest = text.substr(separator + 1);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            if (const std::string_view id = rest.substr(0, comma); !id.empty()) vipIds.insert(id);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    // Without a separator the position is npos, and substr then takes the whole text.
    const std::string bytes = Decode(text.substr(0, separator), faults);
    ReadFields(bytes, EventsField, restored, faults,
               [&](std::string_view, std::string_view body) -> std::optional<RestoredEvent> {
                   RestoredEvent event;
                   if (!event.event.ParseFromArray(body.data(), static_cast<int>(body.size()))) return std::nullopt;
                   // Only ids of restored events stay VIP: an id whose event
                   // was lost to damage would be carried on for ever.
                   event.isVip = vipIds.contains(event.event.event_id());
                   return event;
               });
}

}  // namespace

std::string Record(const API::GameEventItem& event, bool isVip, std::span<const std::uint8_t> key) {
    // The flag becomes the first byte and the event's encoding is appended behind it, so both are
    // enciphered together.
    std::string plain(1, isVip ? VipFlag : '\0');
    event.AppendToString(&plain);
    const std::vector<std::uint8_t> blob = Save::AesGcmCipher::Encrypt(Bytes(plain), key);
    std::string framed;
    // Room for one tag byte and a length of at most five bytes. A blob of 300 bytes needs two for
    // its length, which makes a record of 303.
    framed.reserve(blob.size() + 6);
    // Field 1 with this wire type gives a tag of 10, which fits in one byte; a field number above
    // 15 would not.
    framed += static_cast<char>(WireFormatLite::MakeTag(RecordField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    std::uint8_t length[5];
    const std::uint8_t* end =
        google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(blob.size()), length);
    framed.append(reinterpret_cast<const char*>(length), static_cast<std::size_t>(end - length));
    framed.append(reinterpret_cast<const char*>(blob.data()), blob.size());
    return framed;
}

Restored Read(std::string_view text, std::span<const std::uint8_t> key) {
    Restored restored;
    std::vector<std::string> faults;
    if (text.starts_with(EncipheredMarker)) {
        ReadEnciphered(text.substr(EncipheredMarker.size()), key, restored, faults);
    } else {
        ReadPlain(text, restored, faults);
    }
    // The fault stays unset when nothing was noted. LoadFromLocal goes by this when it decides
    // whether to keep the old text aside.
    if (!faults.empty()) {
        std::string fault = faults.front();
        for (std::size_t i = 1; i < faults.size(); ++i) fault += "; " + faults[i];
        restored.fault = std::move(fault);
    }
    return restored;
}

}  // namespace DadodeZOZ::Tracking::BiStoredForm
