// The file cache's store and load of a 10 MiB file (chunking, per-chunk and
// whole-file digests, chunk files, SQLite rows) against the raw SHA-256 rate
// of the same bytes on one core, with the app's worker pool running as it
// does in the app. Store and Load report x_sha256: their speed over that
// of the one-core digest (run BM_RawSha256 first, as registered); the
// *BesideSha256 ones alternate the digest and the store or load on each
// file, for a busy machine.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/Runtime.h"
#include "storage/SHA256.h"
#include "storage/SQLiteDB.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kFileBytes = 10u * 1024u * 1024u;
double g_shaSecondsPerFile = 0;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double total) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (state.iterations() > 0 && g_shaSecondsPerFile > 0 && total > 0)
        state.counters["x_sha256"] = g_shaSecondsPerFile / (total / static_cast<double>(state.iterations()));
}

struct Fixture {
    Fixture() {
        Engine::RuntimeOptions o;
        o.dataPath = fs::temp_directory_path() / ("zorvik-bench-filecache-" + std::to_string(::getpid()));
        fs::remove_all(o.dataPath);
        o.name = "bench";
        runtime = std::make_unique<Engine::Runtime>(o);
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        Zorvik::BackgroundTasks::CurrentPool().Init();
        Zorvik::FileCacheChunks::Init((o.dataPath / "Cache").string());
        db = std::make_shared<Zorvik::SQLiteDB>();
        db->Open((o.dataPath / "cache.db").string());
        Zorvik::FileCacheChunks::Test(db);
        Zorvik::FileCache::Test(db);
        bytes.resize(kFileBytes);
        std::mt19937 rng(42);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    }
    ~Fixture() {
        Zorvik::FileCache::ReleaseDB();
        Zorvik::FileCacheChunks::ReleaseDB();
        db->Close();
        Zorvik::BackgroundTasks::CurrentPool().Shutdown();
        scope.reset();
        const auto dir = runtime->Options().dataPath;
        runtime.reset();
        fs::remove_all(dir);
    }
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    std::shared_ptr<Zorvik::SQLiteDB> db;
    std::vector<std::uint8_t> bytes;
};

void BM_RawSha256(benchmark::State& state) {
    Fixture f;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Zorvik::SHA256::Hash(f.bytes));
        total += Since(start);
    }
    if (state.iterations() > 0) g_shaSecondsPerFile = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_RawSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Store(benchmark::State& state) {
    Fixture f;
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        // A fresh file each time: the same bytes would find their chunks stored.
        state.PauseTiming();
        f.bytes[0] = static_cast<std::uint8_t>(n);
        f.bytes[f.bytes.size() / 2] = static_cast<std::uint8_t>(n >> 8);
        for (std::size_t i = 0; i < f.bytes.size(); i += 131072) f.bytes[i + 1] = static_cast<std::uint8_t>(n >> 4);
        const std::string id = "bench_file_" + std::to_string(n++);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Zorvik::FileCache::Store(id, f.bytes, "f", "application/octet-stream", 0));
        total += Since(start);
    }
    Report(state, total);
}
BENCHMARK(BM_Store)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load(benchmark::State& state) {
    Fixture f;
    Zorvik::FileCache::Store("bench_file_load", f.bytes, "f", "application/octet-stream", 0);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Zorvik::FileCache::TryLoad("bench_file_load"));
        total += Since(start);
    }
    Report(state, total);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in turn on each file, the one-core digest of its bytes and the store
// (or load), so that both meet the same load of a busy machine: x_sha256 is
// the sum of the digests' times over the sum of the stores'. Its time is the
// store's (or load's).
void BesideSha256(benchmark::State& state, bool load) {
    Fixture f;
    int n = 0;
    double sha = 0, took = 0;
    if (load) Zorvik::FileCache::Store("bench_file_beside", f.bytes, "f", "application/octet-stream", 0);
    for (auto _ : state) {
        std::string id = "bench_file_beside";
        if (!load) {
            f.bytes[0] = static_cast<std::uint8_t>(n);
            f.bytes[f.bytes.size() / 2] = static_cast<std::uint8_t>(n >> 8);
            for (std::size_t i = 0; i < f.bytes.size(); i += 131072) f.bytes[i + 1] = static_cast<std::uint8_t>(n >> 4);
            id += "_" + std::to_string(n++);
        }
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Zorvik::SHA256::Hash(f.bytes));
        sha += Since(start);
        start = std::chrono::steady_clock::now();
        if (load)
            benchmark::DoNotOptimize(Zorvik::FileCache::TryLoad(id));
        else
            benchmark::DoNotOptimize(Zorvik::FileCache::Store(id, f.bytes, "f", "application/octet-stream", 0));
        const double t = Since(start);
        took += t;
        state.SetIterationTime(t);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (took > 0) state.counters["x_sha256"] = sha / took;
}
void BM_StoreBesideSha256(benchmark::State& state) { BesideSha256(state, false); }
void BM_LoadBesideSha256(benchmark::State& state) { BesideSha256(state, true); }
BENCHMARK(BM_StoreBesideSha256)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_LoadBesideSha256)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace
