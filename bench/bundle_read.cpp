// Reading one asset from a bundle against reading the same bytes from a plain
// file, both opened per read (the way an asset load meets them) and both kept
// open (a bundle already loaded against a file kept open).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleFile.h"
#include "Engine/Core/File.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Bundles;

// The content both sides of the comparison read: a folder with a plain blob and a bundle packed
// from that same folder, so the bytes asked for are identical. The process id in the folder's name
// keeps two runs at the same time apart.
struct Files {
    fs::path dir, plain, bundle;
    Files() {
        dir = fs::temp_directory_path() / ("bundle-read-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "source/Data");
        plain = dir / "source/Data/blob.bytes";
        std::string bytes(64 * 1024, '\0');
        // Multiplying by an odd number and keeping the low byte goes through all 256 byte values
        // before repeating: index 8 gives 248, index 9 gives 279, which is stored as 23.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // build below reads the file from disk and needs it complete.
        std::ofstream(plain, std::ios::binary) << bytes;
        std::ofstream(dir / "source/package.json") << R"({"package": "Bench", "bundles": [{"name": "data", "assets": [
                  {"path": "Data/small.txt"}, {"path": "Data/blob.bytes"}]}]})";
        std::ofstream(dir / "source/Data/small.txt") << "a small asset before the blob";
        bundle = dir / "out/data.bundle";
        // The build tree's development key, beside the bench folder.
        const std::string key = Engine::File::ReadFile(fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                                       "dev-signing/private.pem")
                                    .value_or("");
        Build::PackageBuilder::Build({dir / "source", dir / "out", "v1", key});
    }
    ~Files() { fs::remove_all(dir); }
};

Files& TheFiles() {
    // Built on the first call and shared by the four benchmarks, then destroyed at normal exit,
    // which removes the folder.
    static Files files;
    return files;
}

void BM_PlainFile_OpenAndRead(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        out = ReadFileBytes(TheFiles().plain);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BM_Bundle_OpenAndRead(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        // The stream and the bundle are made anew in each iteration and released at its end, so
        // opening and loading are part of the measured time.
        auto bundle = BundleFile::Load(std::make_shared<FileReadStream>(TheFiles().bundle), "data");
        bundle->ReadAsset(*bundle->Find("Data/blob.bytes"), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BM_PlainFile_KeptOpen(benchmark::State& state) {
    FileReadStream stream(TheFiles().plain);
    Bytes out(stream.Length());
    for (auto _ : state) {
        // The stream stays open between iterations, so it has to be rewound; otherwise the next
        // read would start where the last one ended.
        stream.Seek(0);
        stream.Read(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BM_Bundle_KeptOpen(benchmark::State& state) {
    auto bundle = BundleFile::Load(std::make_shared<FileReadStream>(TheFiles().bundle), "data");
    // Looked up once, outside the loop, so that only the asset read is timed. The path must match
    // the one in package.json.
    const auto* entry = bundle->Find("Data/blob.bytes");
    Bytes out;
    for (auto _ : state) {
        bundle->ReadAsset(*entry, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

}  // namespace

BENCHMARK(BM_PlainFile_OpenAndRead);
BENCHMARK(BM_Bundle_OpenAndRead);
BENCHMARK(BM_PlainFile_KeptOpen);
BENCHMARK(BM_Bundle_KeptOpen);
BENCHMARK_MAIN();
