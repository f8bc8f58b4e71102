// The stored analytics queue: a ReportGameBatchRequest holding only its
// events, each with ten encoded properties, written as Base64 text and read
// back. Both ways should grow linearly with the queue, and a queue of 1,000
// events should stay well inside one 16 ms frame. The floor beside each way:
// SerializeToString and OpenSSL's Base64 block coding of the same queue.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/StoredForm.h"

namespace {

namespace API = DadodeZOZ::API;

// Ten properties of the kinds the tracking part writes: numbers, booleans,
// null and texts.
std::string EncodedProperties(int event) {
    API::GameEventPayload payload;
    // A reference into the payload's own map: the entries set below are what SerializeAsString
    // encodes.
    auto& properties = *payload.mutable_properties();
    properties["level"].set_number_value(event % 300);
    properties["coins"].set_number_value(event * 17.5);
    properties["session_length"].set_number_value(1234.5);
    // True for event 0 only; the other properties vary with the event number or stay fixed.
    properties["is_first"].set_bool_value(event == 0);
    properties["is_vip"].set_bool_value(false);
    properties["reason"].set_null_value(google::protobuf::NULL_VALUE);
    properties["scene"].set_string_value("MainMenu");
    properties["item"].set_string_value("booster_" + std::to_string(event % 7));
    properties["ab_group"].set_string_value("control");
    properties["source"].set_string_value("daily_reward");
    return payload.SerializeAsString();
}

API::ReportGameBatchRequest Queue(int events) {
    API::ReportGameBatchRequest queue;
    for (int i = 0; i < events; ++i) {
        API::GameEventItem& item = *queue.add_events();
        // The suffix runs from 10 to 99, so it has two digits and each id is 36 characters long.
        // Ids repeat after 90 events: event 90 gets the suffix 10 again.
        item.set_event_id("3f2b8c1e-9a4d-4e7b-8c21-0d5e6f7a8b" + std::to_string(10 + i % 90));
        item.set_event_name("level_complete");
        item.set_event_time_ms(1'700'000'000'000 + i);
        // The properties are stored as finished bytes, so writing the queue later copies them
        // without encoding the map again.
        item.set_payload(EncodedProperties(i));
        item.set_seq(static_cast<std::uint64_t>(i + 1));
    }
    return queue;
}

void BM_WriteStoredQueue(benchmark::State& state) {
    // Built before the loop, which keeps payload encoding out of the write time;
    // BM_EncodeEventPayloads measures that part.
    const API::ReportGameBatchRequest queue = Queue(static_cast<int>(state.range(0)));
    std::size_t textBytes = 0;
    for (auto _ : state) {
        std::string text = DadodeZOZ::API::StoredForm::Write(queue);
        textBytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // Gives the queue length to the linear fit requested by Complexity at registration.
    state.SetComplexityN(state.range(0));
    state.counters["text_bytes"] = static_cast<double>(textBytes);
}

void BM_ReadStoredQueue(benchmark::State& state) {
    const std::string text = DadodeZOZ::API::StoredForm::Write(Queue(static_cast<int>(state.range(0))));
    API::ReportGameBatchRequest queue;
    for (auto _ : state) {
        const bool read = DadodeZOZ::API::StoredForm::Read(text, queue);
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
}

// The same work with the libraries' plain calls.
std::string RawWrite(const API::ReportGameBatchRequest& queue) {
    std::string bytes;
    queue.SerializeToString(&bytes);
    // Each started group of 3 bytes becomes 4 characters: 10 bytes give 4 * (12 / 3) = 16.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return text;
}

bool RawRead(const std::string& text, API::ReportGameBatchRequest& queue) {
    // The upper bound, padding included: 16 characters give room for 12 bytes.
    std::string bytes(3 * (text.size() / 4), '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // A negative result means malformed Base64, and the queue is then left untouched.
    if (decoded < 0) return false;
    // The block decoder counts the padding's zero bytes too.
    const std::size_t padding =
        text.empty() ? 0 : (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    // Ten bytes encode to 16 characters ending in "==": the decoder reports 12, the padding is 2,
    // and 10 bytes are parsed. Left in, the extra zeros would read as field tag 0, which protobuf
    // rejects.
    return queue.ParseFromArray(bytes.data(), decoded - static_cast<int>(padding));
}

void BM_RawWriteQueue(benchmark::State& state) {
    const API::ReportGameBatchRequest queue = Queue(static_cast<int>(state.range(0)));
    // Checks once, untimed, that both ways yield identical text, so the floor stands for the same
    // work. The payloads are already bytes, so protobuf's unspecified map order cannot make the
    // texts differ.
    if (RawWrite(queue) != DadodeZOZ::API::StoredForm::Write(queue)) state.SkipWithError("the texts differ");
    for (auto _ : state) {
        std::string text = RawWrite(queue);
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RawReadQueue(benchmark::State& state) {
    const std::string text = DadodeZOZ::API::StoredForm::Write(Queue(static_cast<int>(state.range(0))));
    // Reused by all the reads: ParseFromArray clears the message first, so events do not pile up
    // from one iteration to the next.
    API::ReportGameBatchRequest queue;
    // Checks the event count as well as the parse result, so the loop cannot time a read that
    // yields a shorter queue.
    if (!RawRead(text, queue) || queue.events_size() != state.range(0)) state.SkipWithError("the raw read failed");
    for (auto _ : state) {
        const bool read = RawRead(text, queue);
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
}

// Building a queue from events as they arrive: one payload encoding per event.
void BM_EncodeEventPayloads(benchmark::State& state) {
    // Times the whole construction, including the destruction of the queue at the end of each
    // iteration.
    for (auto _ : state) {
        API::ReportGameBatchRequest queue = Queue(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(queue);
    }
    state.SetComplexityN(state.range(0));
}

// Runs with 10, 100, 1,000 and 10,000 events. The linear fit over these sizes reports a time per
// event and how far the measurements stray from a straight line.
BENCHMARK(BM_WriteStoredQueue)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadStoredQueue)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RawWriteQueue)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RawReadQueue)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EncodeEventPayloads)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
