// Local storage and cryptography on the paths that run often: preference
// reads and writes, a log row, a file-cache chunk digest, a voice packet seal.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/engine/Runtime.h"
#include "storage/AES.h"
#include "storage/DBLogger.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SHA256.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace {

namespace fs = std::filesystem;

// One app instance with its preferences and log databases made from the
// shipped templates, in a scratch folder.
struct Fixture {
    Fixture() {
        Engine::RuntimeOptions o;
        o.dataPath = fs::temp_directory_path() / ("zorvik-bench-storage-" + std::to_string(::getpid()));
        // The folder name carries only the process id, so a folder left by an earlier process with
        // the same id is cleared before any database is created in it.
        fs::remove_all(o.dataPath);
        o.name = "bench";
        runtime = std::make_unique<Engine::Runtime>(o);
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        prefs = Open(Zorvik::Database::GetPrefsFilename());
        log = Open(Zorvik::Database::GetLogFilename());
        // DBPrefs is used through static calls, so the benchmarks that touch it must call F()
        // first to give it this database.
        Zorvik::DBPrefs::SetDB(prefs);
        // Prepared once and kept for the fixture's life, so the log benchmark pays for binding and
        // stepping, not for parsing the SQL.
        append = std::make_unique<Zorvik::SQLiteQuery>(*log, "INSERT INTO Log (`Message`,`Level`,`When`) VALUES (?,?,?)");
    }
    // Teardown runs in reverse: the statement is released before its database closes, and DBPrefs
    // lets go of prefs before that closes. The scope ends before the runtime it refers to, and the
    // path is copied out first because the folder is deleted after the runtime is gone.
    ~Fixture() {
        append->Release();
        Zorvik::DBPrefs::SetDB(nullptr);
        prefs->Close();
        log->Close();
        scope.reset();
        const auto dir = runtime->Options().dataPath;
        runtime.reset();
        fs::remove_all(dir);
    }
    static std::shared_ptr<Zorvik::SQLiteDB> Open(const std::string& path) {
        if (!Zorvik::Database::CreateDatabaseNow(path)) throw std::runtime_error("no template for " + path);
        auto db = std::make_shared<Zorvik::SQLiteDB>();
        db->Open(path);
        return db;
    }
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    std::shared_ptr<Zorvik::SQLiteDB> prefs, log;
    std::unique_ptr<Zorvik::SQLiteQuery> append;
};

// Built on the first call and shared by every later caller until the program exits. If Open
// throws, the static stays uninitialised and the next call tries again.
Fixture& F() {
    static Fixture f;
    return f;
}

void BM_DBPrefsGetString(benchmark::State& state) {
    F();
    Zorvik::DBPrefs::SetString("account.id", "1234567890abcdef");
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::DBPrefs::GetString("account.id"));
}
BENCHMARK(BM_DBPrefsGetString);

void BM_DBPrefsSetInt(benchmark::State& state) {
    F();
    int i = 0;
    // The counter rises each time, so no write in a run repeats the value before it.
    for (auto _ : state) Zorvik::DBPrefs::SetInt("volume", ++i);
}
BENCHMARK(BM_DBPrefsSetInt);

void BM_LogRowInsert(benchmark::State& state) {
    auto& f = F();
    // Formatted once outside the loop, which keeps date formatting out of the measured time.
    const std::string when = Zorvik::DBLogger::FormatDate(std::chrono::system_clock::now());
    for (auto _ : state) {
        std::lock_guard lock(*f.log);
        // A stepped SQLite statement must be reset before it takes new values. Bind names no
        // index, so the order of the calls must follow the column list: Message, Level, When.
        f.append->Reset();
        f.append->Bind("ProductInit: PerBootInit finished in 0.25 s");
        f.append->Bind("Log");
        f.append->Bind(when);
        f.append->Step();
    }
}
BENCHMARK(BM_LogRowInsert);

void BM_Sha256Chunk128KiB(benchmark::State& state) {
    std::vector<std::uint8_t> chunk(128 * 1024);
    // The fixed seed gives the same bytes on every run.
    std::mt19937 rng(1);
    for (auto& b : chunk) b = static_cast<std::uint8_t>(rng());
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::SHA256::Hash(chunk));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(chunk.size()));
}
BENCHMARK(BM_Sha256Chunk128KiB);

void BM_AesGcmVoicePacket200B(benchmark::State& state) {
    F();
    const auto key = Zorvik::AES::GenerateKey();
    std::unique_ptr<Zorvik::AES::Cipher> enc, dec;
    const std::vector<std::uint8_t> packet(200, 0x5A);
    // This call fills enc with a cipher for the key; the loop reuses it, leaving key setup outside
    // the measurement.
    Zorvik::AES::Encrypt(packet, key, enc);
    Zorvik::AES::Decrypt(Zorvik::AES::Encrypt(packet, *enc), key, dec);
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::AES::Encrypt(packet, *enc));
    // Counts the 200 plaintext bytes per packet, not anything sealing adds.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_AesGcmVoicePacket200B);

void BM_AesGcmVoicePacketOpen200B(benchmark::State& state) {
    F();
    const auto key = Zorvik::AES::GenerateKey();
    std::unique_ptr<Zorvik::AES::Cipher> enc, dec;
    const std::vector<std::uint8_t> packet(200, 0x5A);
    // One packet is sealed up front and opened again in each iteration, so only decryption is
    // timed.
    const auto sealed = Zorvik::AES::Encrypt(packet, key, enc);
    Zorvik::AES::Decrypt(sealed, key, dec);
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::AES::Decrypt(sealed, *dec));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_AesGcmVoicePacketOpen200B);

}  // namespace
