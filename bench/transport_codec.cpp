// The backend transport's body codec and its round trip.
//
// Codec: one analytics batch of about 100 B, 1 KB and 64 KB taken the whole
// way out and back (encode, gzip when it pays, encipher; decipher, gunzip,
// decode) through the transport's WireBody, against the same work written
// with plain protobuf, zlib and OpenSSL EVP calls, timed in the same run.
// Reports both rates and their ratio (ours / raw time; target 1.1 or less).
//
// Round trip: requests per second of wall-clock time of the transport against
// the development host on loopback, with 1 and with 16 requests in flight,
// frames stepped with a 50 us pause between them.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WebRequestNetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WireBody.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "tools/devhost/DevHost.h"

namespace {

namespace API = DadodeZOZ::API;
namespace WireBody = DadodeZOZ::Network::WireBody;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const std::string Secret = "bench-transport-secret";

// Events as the analytics queue sends them, the app id padded so that the
// encoding is `bytes` long.
API::ReportGameBatchRequest Batch(std::size_t bytes) {
    API::ReportGameBatchRequest batch;
    for (int i = 0; batch.ByteSizeLong() + 160 < bytes; ++i) {
        auto* event = batch.add_events();
        event->set_event_id("evt-" + std::to_string(1000 + i));
        event->set_event_name(i % 2 ? "level_complete" : "coin_spent");
        event->set_event_time_ms(1'700'000'000'000 + i * 37);
        event->set_seq(static_cast<std::uint64_t>(i));
        API::GameEventPayload payload;
        (*payload.mutable_properties())["level"].set_number_value(i % 50);
        (*payload.mutable_properties())["mode"].set_string_value(i % 3 ? "classic" : "timed");
        event->set_payload(payload.SerializeAsString());
    }
    for (std::size_t pad = 0; batch.ByteSizeLong() < bytes; ++pad) batch.set_app_id(std::string(pad, 'a'));
    return batch;
}

// The same work with the libraries' plain calls.
namespace Raw {

Bytes Gzip(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&s, data.size()));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes Gunzip(const Bytes& data, std::size_t expected) {
    z_stream s{};
    inflateInit2(&s, 15 + 16);
    Bytes out(expected);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    inflate(&s, Z_FINISH);
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

Bytes Seal(const std::uint8_t* plain, std::size_t size, const Bytes& key) {
    Bytes blob(12 + size + 16);
    RAND_bytes(blob.data(), 12);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data());
    EVP_EncryptUpdate(ctx, blob.data() + 12, &n, plain, static_cast<int>(size));
    EVP_EncryptFinal_ex(ctx, blob.data() + 12 + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, blob.data() + 12 + size);
    EVP_CIPHER_CTX_free(ctx);
    return blob;
}

Bytes Open(const Bytes& blob, const Bytes& key) {
    const std::size_t size = blob.size() - 28;
    Bytes plain(size);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data());
    EVP_DecryptUpdate(ctx, plain.data(), &n, blob.data() + 12, static_cast<int>(size));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(blob.data() + 12 + size));
    const bool ok = EVP_DecryptFinal_ex(ctx, plain.data() + n, &n) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) plain.clear();
    return plain;
}

bool RoundTrip(const API::ReportGameBatchRequest& batch, const Bytes& key, API::ReportGameBatchRequest& decoded) {
    const std::string encoded = batch.SerializeAsString();
    Bytes blob;
    bool compressed = false;
    if (encoded.size() >= 128) {
        Bytes packed = Gzip(encoded);
        if (packed.size() < encoded.size()) {
            blob = Seal(packed.data(), packed.size(), key);
            compressed = true;
        }
    }
    if (!compressed) blob = Seal(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size(), key);

    Bytes plain = Open(blob, key);
    if (compressed) plain = Gunzip(plain, encoded.size());
    return decoded.ParseFromArray(plain.data(), static_cast<int>(plain.size()));
}

}  // namespace Raw

void BM_CodecAgainstRawCalls(benchmark::State& state) {
    const auto batch = Batch(static_cast<std::size_t>(state.range(0)));
    const Bytes key = DadodeZOZ::Save::KeyFromSecret(Secret);
    API::ReportGameBatchRequest decoded;
    constexpr int Rounds = 64;
    double ours = 0, raw = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < Rounds; ++i) {
            const auto packed = WireBody::Pack(batch, true, key);
            WireBody::Open(packed.blob, packed.compressed, key, decoded);
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        ours += elapsed;
        state.SetIterationTime(elapsed);
        benchmark::DoNotOptimize(decoded);

        start = Clock::now();
        for (int i = 0; i < Rounds; ++i) {
            if (!Raw::RoundTrip(batch, key, decoded)) state.SkipWithError("raw round trip failed");
        }
        raw += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(decoded);
    }
    const double messages = static_cast<double>(state.iterations()) * Rounds;
    state.counters["bytes"] = static_cast<double>(batch.ByteSizeLong());
    state.counters["ours_per_s"] = messages / ours;
    state.counters["raw_per_s"] = messages / raw;
    state.counters["ratio_to_raw"] = ours / raw;
}

// A transport over a development host that answers every analytics batch.
class RoundTripRig {
public:
    RoundTripRig() {
        Engine::Console::SetEcho(false);
        Engine::Application::ResetForTests();
        _resources = std::filesystem::temp_directory_path() / ("bench-transport-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_resources);
        _host.AddWireHandler("backend", "/v1/gm/events", [](const DevHostTool::WireRequest&) {
            return DevHostTool::WireAnswer{0, "", Bytes{}};
        });
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", Secret}};
        _host.Start(config);
        const nlohmann::json asset = {{"version", 0},
                                      {"AppId", "app-1"},
                                      {"Server_Secret_Release", Secret},
                                      {"Report_Server_URL_Release", _host.BaseUrl()}};
        std::ofstream(_resources / "SDKConfiguration.json") << asset.dump();
        Engine::Resources::SetRoot(_resources);
        DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance();
        DadodeZOZ::Core::SDK::Env().SetDeviceId("bench-device");
        network = std::make_shared<DadodeZOZ::Network::WebRequestNetwork>();
    }
    ~RoundTripRig() {
        RovuzoVurozarur::ModuleSystem::Shutdown();
        network.reset();
        DadodeZOZ::Core::SDK::ResetForTests();
        // The drain was hooked into the update driver that just went away.
        DadodeZOZ::Core::SDKUtil::MainThreadTask::ResetForTests();
        _host.Stop();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
        Engine::Resources::ResetForTests();
        Engine::Application::ResetForTests();
        std::filesystem::remove_all(_resources);
    }

    // Sends `total` requests, `inFlight` at a time; answers how many succeeded.
    int Run(int total, int inFlight) {
        const auto batch = Batch(1024);
        int started = 0, ended = 0, succeeded = 0;
        std::function<void()> next = [&] {
            ++started;
            network->Send<API::ReportGameBatchRequest, API::ReportGameBatchResponse>(
                batch,
                [&](std::shared_ptr<API::ReportGameBatchResponse>) {
                    ++ended, ++succeeded;
                    if (started < total) next();
                },
                [&](API::Error, const std::string&, std::shared_ptr<API::ReportGameBatchResponse>) {
                    ++ended;
                    if (started < total) next();
                },
                API::ServiceType::SERVICE_TYPE_REPORT);
        };
        for (int i = 0; i < inFlight && started < total; ++i) next();
        // A frame loop that never pauses would keep the network thread from
        // handing its completions over; a short pause per frame is still
        // far quicker than any frame rate.
        while (ended < total) {
            Engine::Application::StepFrame(0.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return succeeded;
    }

    std::shared_ptr<DadodeZOZ::Network::WebRequestNetwork> network;

private:
    std::filesystem::path _resources;
    DevHostTool::DevHost _host;
};

void BM_RoundTripToTheDevelopmentHost(benchmark::State& state) {
    RoundTripRig rig;
    const int inFlight = static_cast<int>(state.range(0));
    constexpr int Requests = 64;
    rig.Run(inFlight * 2, inFlight);  // connections and the update driver warm up
    // Wall-clock time: the main thread mostly waits for the network thread, so
    // its CPU time says nothing of how many requests a second get through.
    const auto start = Clock::now();
    for (auto _ : state) {
        if (rig.Run(Requests, inFlight) != Requests) state.SkipWithError("a request failed");
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["requests_per_s"] = static_cast<double>(state.iterations()) * Requests / elapsed;
}

}  // namespace

BENCHMARK(BM_CodecAgainstRawCalls)->Arg(100)->Arg(1024)->Arg(64 * 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundTripToTheDevelopmentHost)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
