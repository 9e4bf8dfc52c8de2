// libFuzzer target for the voice receiver's packet path (needs clang): the
// plaintext of a member's voice stream, as the encrypted relay hands it on,
// read by a prepared receiver whose ring then plays and is cleared for a
// frame. Each input is followed by a good packet, so the fuzzer also walks
// the receiver from whatever state the input left. Reads may end with the
// dispatcher's EndOfStreamException, never otherwise; the sanitizers watch
// every write into the ring.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzRuntime.h"
#include "devtools/ToolsComponents.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "voice/NetVoice.h"
#include "voice/NetVoiceReceive.h"
#include "voice/Opus.h"

namespace {

struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    Zorvik::NetVoiceReceive* receiver = nullptr;
    Zorvik::Opus encoder;
    std::int32_t next = 1;

    World() {
        runtime = ZorvikFuzz::MakeRuntime("fuzz-voice");
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        auto* avatar = Engine::GameObject::Create("Avatar");
        avatar->AddComponent<Zorvik::NetIdentity>();
        receiver = Engine::GameObject::Create("Head", avatar->transform())->AddComponent<Zorvik::NetVoiceReceive>();
        receiver->InitAudioReceiver();
        encoder.InitVoiceEncoder(16000, 1, 960);
        Tick();
        Deliver(Good());
    }
    void Tick() { runtime->Service<Engine::FrameLoop>().Tick(0.06); }
    std::vector<std::uint8_t> Good() {
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        w.WriteInt32(static_cast<std::int32_t>(Zorvik::NetVoice::PacketFormat::opus16k));
        w.WriteInt32(next++);
        if (next > 1000000) next = 1;
        int sent = 0;
        encoder.Compress(w, std::vector<float>(960, 0.25f), sent);
        Zorvik::NetMultiTransmitter().getSubscriberData(m);
        const auto b = m.GetBuffer();
        return {b.begin(), b.end()};
    }
    void Deliver(const std::vector<std::uint8_t>& bytes) {
        Zorvik::MemoryStream m{std::span<const std::uint8_t>(bytes)};
        try {
            receiver->OnReceive(m);
        } catch (const Zorvik::EndOfStreamException&) {
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    world.Deliver(std::vector<std::uint8_t>(data, data + size));
    world.Tick();
    world.Deliver(world.Good());
    return 0;
}
