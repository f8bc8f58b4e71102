// Cost of writing the player record: serialising 50 sections of 20 members
// each, enciphering the JSON and storing it as Base64 in the preferences,
// against the floor of the same work done with library calls (nlohmann-json's
// dump of the same document, one AesGcmCipher call, one store write of the
// same bytes). And the latency of a forced save: the change, the request and
// the frame that saves and commits the store to its file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <utility>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"

namespace {

namespace Save = DadodeZOZ::Save;
namespace Core = DadodeZOZ::Core;
using Save::NullableText;

constexpr int kSections = 50;

// A game section of twenty members: ten texts, five 64-bit and three 32-bit
// numbers, two flags. Each N is a section type (and name) of its own.
template <int N>
class BenchSection : public Save::StorageSection<BenchSection<N>> {
    using Self = BenchSection<N>;
    using Sync = typename Save::StorageBase::Sync;

public:
    BenchSection() {
        NullableText* t[] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9};
        std::int64_t* b[] = {&b0, &b1, &b2, &b3, &b4};
        for (int i = 0; i < 10; ++i) *t[i] = "text value " + std::to_string(N * 100 + i);
        for (int i = 0; i < 5; ++i) *b[i] = 1'000'000'007LL * (N + 1) * (i + 1);
        s0 = N * 31, s1 = N * 31 + 1, s2 = N * 31 + 2, f0 = true;
    }
    void SetText(NullableText v) { this->Store(t0, std::move(v), Sync::Version); }
    void SetBig(std::int64_t v) { this->Store(b0, v, Sync::Version); }
    void SetSmall(std::uint32_t v) { this->Store(s0, v, Sync::Version); }
    void SetFlag(bool v) { this->Store(f0, v, Sync::Version); }

    static const Save::FieldTable<Self>& StoredFields() {
        static const auto fields = [] {
            Save::FieldTable<Self> table;
            static const std::string names[20] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9",
                                                  "b0", "b1", "b2", "b3", "b4", "s0", "s1", "s2", "f0", "f1"};
            // Member pointers cannot name array elements: each member is one field of its own.
            auto text = [&](int i, NullableText Self::*m) {
                table.push_back(Save::Stored(names[i], m, &Self::SetText));
            };
            auto big = [&](int i, std::int64_t Self::*m) { table.push_back(Save::Stored(names[i], m, &Self::SetBig)); };
            text(0, &Self::t0), text(1, &Self::t1), text(2, &Self::t2), text(3, &Self::t3), text(4, &Self::t4);
            text(5, &Self::t5), text(6, &Self::t6), text(7, &Self::t7), text(8, &Self::t8), text(9, &Self::t9);
            big(10, &Self::b0), big(11, &Self::b1), big(12, &Self::b2), big(13, &Self::b3), big(14, &Self::b4);
            table.push_back(Save::Stored(names[15], &Self::s0, &Self::SetSmall));
            table.push_back(Save::Stored(names[16], &Self::s1, &Self::SetSmall));
            table.push_back(Save::Stored(names[17], &Self::s2, &Self::SetSmall));
            table.push_back(Save::Stored(names[18], &Self::f0, &Self::SetFlag));
            table.push_back(Save::Stored(names[19], &Self::f1, &Self::SetFlag));
            return table;
        }();
        return fields;
    }

    // The same values as a library document, for the reference.
    nlohmann::ordered_json Document() const {
        nlohmann::ordered_json json;
        const NullableText* t[] = {&t0, &t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9};
        const std::int64_t* b[] = {&b0, &b1, &b2, &b3, &b4};
        for (int i = 0; i < 10; ++i) json["t" + std::to_string(i)] = **t[i];
        for (int i = 0; i < 5; ++i) json["b" + std::to_string(i)] = *b[i];
        json["s0"] = s0, json["s1"] = s1, json["s2"] = s2, json["f0"] = f0, json["f1"] = f1;
        return json;
    }

private:
    NullableText t0, t1, t2, t3, t4, t5, t6, t7, t8, t9;
    std::int64_t b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    std::uint32_t s0 = 0, s1 = 0, s2 = 0;
    bool f0 = false, f1 = false;
};

struct Record {
    Save::StorageSections sections;
    nlohmann::ordered_json document;
};

template <int... N>
Record MakeRecord(std::integer_sequence<int, N...>) {
    Record record;
    (
        [&] {
            auto section = std::make_shared<BenchSection<N>>();
            record.document["BenchSection" + std::to_string(N)] = section->Document();
            record.sections.push_back(section);
        }(),
        ...);
    return record;
}

// A process with the configuration, the storage and network modules after
// the launch step, and the bench sections registered in full.
class SaveWorld {
public:
    explicit SaveWorld(bool onFile) {
        Engine::Console::SetEcho(false);
        _dir = std::filesystem::temp_directory_path() / ("bench-save-" + std::to_string(getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        std::ofstream(_dir / "SDKConfiguration.json") << R"({"version":0,"Server_Secret_Release":"bench-secret"})";
        Engine::Resources::SetRoot(_dir);
        Core::SDKConfiguration::ClearCache();
        Engine::Prefs::ResetForTests();
        if (onFile) Engine::Prefs::Open(_dir / "prefs.db");
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
        Core::SDK::Install<Save::StorageModule>();
        Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
        (void)Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
        record = MakeRecord(std::make_integer_sequence<int, kSections>());
        storage = Core::Singleton<Core::SDK>::Instance().Resolve<Save::Storage>();
        profile = Core::Singleton<Core::SDK>::Instance().Resolve<Save::UserProfile>();
        storage->InitializeStorage(record.sections, true);
        for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(0.0f);  // the per-frame check is in
    }
    ~SaveWorld() {
        RovuzoVurozarur::ModuleSystem::Shutdown();
        for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(0.0f);
        Core::SDK::ResetForTests();
        Engine::Application::ResetForTests();
        Engine::Prefs::ResetForTests();
        Core::SDKConfiguration::ClearCache();
        Engine::Resources::ResetForTests();
        std::filesystem::remove_all(_dir);
    }

    Record record;
    std::shared_ptr<Save::Storage> storage;
    std::shared_ptr<Save::UserProfile> profile;

private:
    std::filesystem::path _dir;
};

void BM_SaveRecord(benchmark::State& state) {
    SaveWorld world(false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string stored = Save::EncipherText(world.storage->StoragesToJson(false));
        bytes = stored.size();
        Engine::Prefs::SetString("StorageData", stored);
    }
    state.counters["stored bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordReference(benchmark::State& state) {
    SaveWorld world(false);
    const auto key = Save::KeyFromSecret("bench-secret");
    for (auto _ : state) {
        const std::string json = world.record.document.dump();
        const auto* plain = reinterpret_cast<const std::uint8_t*>(json.data());
        Engine::Prefs::SetString("StorageData",
                                 Save::Base64::Encode(Save::AesGcmCipher::Encrypt(std::span(plain, json.size()), key)));
    }
}
BENCHMARK(BM_SaveRecordReference)->Unit(benchmark::kMicrosecond);

// A change, the forced-save request and the frame that saves it to the file.
void BM_ForcedSaveLatency(benchmark::State& state) {
    SaveWorld world(true);
    auto section = std::static_pointer_cast<BenchSection<0>>(world.record.sections.front());
    std::int64_t value = 0;
    for (auto _ : state) {
        section->SetBig(++value);
        world.profile->ForceSaveToDisk();
        Engine::Application::StepFrame(0.0f);
    }
}
BENCHMARK(BM_ForcedSaveLatency)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
