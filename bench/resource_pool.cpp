// The resource module's asset pool on its two hot paths:
// - a load of an already-loaded asset through the pool (a pool look-up and a
//   spawn, then the matching UnloadAsset) against the package system's own
//   handle for that loaded asset (a new handle on the loaded asset, then its
//   Dispose);
// - Release of the asset pool holding 10,000 entries of which 100 are unused,
//   against a reference doing the same selection by hand: a scan for the
//   unused entries, their order by (priority, last use), and their removal
//   from a name index.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Resources/TextAsset.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"

namespace {

namespace fs = std::filesystem;
using namespace RovuzoVurozarur;
using Engine::Bundles::BundleSystem;

// The sample content packed as the built-in v13 and set up offline.
struct Content {
    fs::path dir = fs::temp_directory_path() / ("resource-pool-bench-" + std::to_string(::getpid()));
    ResourceModule* module = nullptr;

    Content() {
        Engine::Console::SetEcho(false);
        Engine::Application::ResetForTests();
        const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        Engine::Bundles::Build::PackageBuilder::Build(
            {fs::path(SHELL_SOURCE_DIR) / "samples" / "Content", dir / "builtin" / "Mirrowen", "v13",
             Engine::File::ReadFile(build / "dev-signing/private.pem").value_or("")});
        BundleSystem::SetManifestPublicKey(Engine::File::ReadFile(build / "dev-signing/public.pem").value_or(""));
        BundleSystem::SetBuiltinRoot(dir / "builtin");
        BundleSystem::SetPersistentRoot(dir / "data");
        module = dynamic_cast<ResourceModule*>(ModuleSystem::GetModule<IResourceModule>());
        module->Initialize();
        auto init = module->InitPackage("Mirrowen");
        while (!init.IsCompleted()) Engine::Application::StepFrame(0.02f);
        auto update = module->UpdatePackageManifestAsync("v13");
        while (!update->IsDone()) Engine::Application::StepFrame(0.02f);
    }
    ~Content() { fs::remove_all(dir); }
};

Content& TheContent() {
    static Content content;
    return content;
}

void BM_PooledLoad(benchmark::State& state) {
    ResourceModule& module = *TheContent().module;
    auto held = module.LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());  // loaded and pooled
    for (auto _ : state) {
        auto asset = module.LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());
        module.UnloadAsset(asset);
        benchmark::DoNotOptimize(asset.get());
    }
    module.UnloadAsset(held);
}
BENCHMARK(BM_PooledLoad);

void BM_PackageHandleOfLoadedAsset(benchmark::State& state) {
    auto package = TheContent().module->DefaultPackage();
    auto held = package->LoadAssetSync("Welcome");  // keeps the asset loaded
    for (auto _ : state) {
        auto handle = package->LoadAssetSync("Welcome");
        benchmark::DoNotOptimize(handle->AssetObject().get());
        handle->Dispose();
    }
    held->Dispose();
}
BENCHMARK(BM_PackageHandleOfLoadedAsset);

constexpr int kEntries = 10000;
constexpr int kUnused = 100;

// Entries whose targets are text assets and whose handles hold nothing.
struct PoolEntries {
    std::vector<std::shared_ptr<Engine::Object>> assets;
    std::shared_ptr<Engine::Bundles::AssetHandle> handle =
        std::make_shared<Engine::Bundles::AssetHandle>(Engine::Bundles::AssetInfo{}, "bench");

    PoolEntries() {
        for (int i = 0; i < kEntries; ++i)
            assets.push_back(std::make_shared<Engine::TextAsset>("a" + std::to_string(i), std::string()));
    }
    void Register(IObjectPool<AssetObject>& pool, IResourceModule& module, int i, bool spawned) const {
        pool.Register(AssetObject::Create("k" + std::to_string(i), assets[i], handle, &module), spawned);
    }
};

void BM_AssetPoolRelease(benchmark::State& state) {
    ResourceModule& module = *TheContent().module;
    static int round = 0;
    auto* pool = ModuleSystem::GetModule<IObjectPoolModule>()->CreateMultiSpawnObjectPool<AssetObject>(
        "Bench Pool " + std::to_string(++round));
    PoolEntries entries;
    for (int i = 0; i < kEntries; ++i) entries.Register(*pool, module, i, i >= kUnused);
    for (auto _ : state) {
        pool->SetCapacity(kEntries - kUnused);  // releases the 100 unused entries
        state.PauseTiming();
        pool->SetCapacity(INT_MAX);
        for (int i = 0; i < kUnused; ++i) entries.Register(*pool, module, i, false);
        state.ResumeTiming();
    }
    ModuleSystem::GetModule<IObjectPoolModule>()->DestroyObjectPool(pool);
}
BENCHMARK(BM_AssetPoolRelease);

struct Entry {
    std::string name;
    int spawnCount;
    int priority;
    long lastUse;
};

void BM_ReferenceRelease(benchmark::State& state) {
    std::vector<Entry> entries;
    std::unordered_map<std::string, Entry*> byName;
    for (int i = 0; i < kEntries; ++i) entries.push_back({"k" + std::to_string(i), i >= kUnused ? 1 : 0, 0, i});
    for (auto& entry : entries) byName.emplace(entry.name, &entry);
    std::vector<Entry*> candidates;
    for (auto _ : state) {
        candidates.clear();
        for (auto& entry : entries)
            if (entry.spawnCount == 0) candidates.push_back(&entry);
        std::sort(candidates.begin(), candidates.end(), [](const Entry* a, const Entry* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->lastUse < b->lastUse;
        });
        for (Entry* entry : candidates) byName.erase(entry->name);
        benchmark::DoNotOptimize(byName.size());
        state.PauseTiming();
        for (Entry* entry : candidates) byName.emplace(entry->name, entry);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReferenceRelease);

}  // namespace

BENCHMARK_MAIN();
