// Encrypted relay streams: one 200-byte voice frame.
//
//   BM_SealVoiceFrame: seal under the current sender key (keyed cipher reused).
//   BM_OpenVoiceFrame: open the same frame as delivered by the relay (with its
//     tail), at a receiver holding the sender's key.
//   BM_WrapKeyForRecipient: one raw AES block wrap, per recipient of a key block.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t kVoice_bytes = 200;

// Members are built in declaration order and torn down in reverse, so the order of path, rt and
// scope matters: rt needs the path, and scope refers to rt and must go before it.
struct BenchRuntime {
    explicit BenchRuntime(const char* name)
        : path(std::filesystem::temp_directory_path() / (std::string("zorvik-bench-") + name)),
          rt((std::filesystem::create_directories(path), Options(path, name))),
          scope(rt) {}
    static Engine::RuntimeOptions Options(const std::filesystem::path& p, const char* name) {
        Engine::RuntimeOptions o;
        o.dataPath = p;
        o.name = name;
        o.simulatedClock = true;
        return o;
    }
    std::filesystem::path path;
    // The comma expression in its initializer creates the data directory first, so the folder
    // exists before the runtime is constructed on it.
    Engine::Runtime rt;
    Engine::RuntimeScope scope;
};

// Sets up both ends with one key under ID 1: the class's current key for sending, and the same key
// injected under this client's own ID for receiving. The two IDs must stay equal, or the receiving
// side would hold the key under a different one than the sender uses.
void SetSenderKey(const AES::Key& key) {
    auto& s = RelayNodeCrypt::Class();
    s.currentKey = key;
    s.currentKeyID = 1;
    RelayNodeCrypt::InjectKey(Zorvik::MyClientID()->GetValues(), key, 1);
}

void BM_SealVoiceFrame(benchmark::State& state) {
    BenchRuntime b("crypt-seal");
    SetSenderKey(AES::GenerateKey());
    const Bytes voice(kVoice_bytes, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(RelayNodeCrypt::EncryptOneSend(voice));
    state.SetItemsProcessed(state.iterations());
    // Counts the voice payload only, not what sealing adds: 1,000 iterations report 200,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kVoice_bytes));
}
BENCHMARK(BM_SealVoiceFrame);

void BM_OpenVoiceFrame(benchmark::State& state) {
    BenchRuntime b("crypt-open");
    const AES::Key key = AES::GenerateKey();
    SetSenderKey(key);
    StreamGUID* stream = StreamGUID::GetGlobal("BenchVoice", "2.10");
    const Bytes frame = RelayNodeCrypt::EncryptOneSend(Bytes(kVoice_bytes, 0x5A));
    // The tail carries the stream's bytes and this client's ID, the same ID SetSenderKey injected
    // the key under. Built once outside the loop, so only Decrypt is timed.
    const Bytes delivered =
        RelayPackets::BuildData(frame, stream->Bytes(), Zorvik::MyClientID()->GetValues().Bytes());
    for (auto _ : state) benchmark::DoNotOptimize(RelayNodeCrypt::Decrypt(delivered, stream));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kVoice_bytes));
}
BENCHMARK(BM_OpenVoiceFrame);

void BM_WrapKeyForRecipient(benchmark::State& state) {
    // Two independent keys: the first is the one being wrapped, the second does the wrapping.
    const AES::Key key = AES::GenerateKey(), wrapping = AES::GenerateKey();
    for (auto _ : state) benchmark::DoNotOptimize(AES::EncryptKeyRaw(key, wrapping));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapKeyForRecipient);

}  // namespace
