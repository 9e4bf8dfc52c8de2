#pragma once
// The world of fuzz_trn_packet and of its seeded fallback test: a 2.6.3
// recording playing, and a remote object whose NetTransform therefore became
// NetTransformLegacyPre2_7, reading "Trn" packets as the recording delivers
// them. Input: byte 0 & 1 picks the sync mode of the next packets (local or
// world), byte 0 & 2 appends a relay tail, byte 0 >> 2 & 15 frames run
// after the packet; the rest is the packet. After each input the object's
// pose must be finite, its queue within its cap and the playout threshold a
// count a packet may carry.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzRuntime.h"
#include "devtools/ToolsComponents.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetTransform.h"
#include "net/objects/avatar/NetTransformLegacyPre2_7.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayPackets.h"
#include "../support/Playback.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "recording/RelayRecord.h"

namespace TrnPacketFuzz {

class World {
public:
    using Legacy = Zorvik::NetTransformLegacyPre2_7;

    explicit World(const std::string& name) {
        m_runtime = ZorvikFuzz::MakeRuntime(name);
        Engine::RuntimeScope scope(*m_runtime);
        Engine::GameObject::Create("NetObjects")->AddComponent<Zorvik::NetObjects>();
        Tick();
        Zorvik::NetSessions::CreateNewLocalSession("Lounge");
        m_playback = std::make_unique<ZorvikTest::Playback>("2.6.3");
        auto* pawn = Engine::GameObject::Create("Pawn");
        auto* ident = pawn->AddComponent<Zorvik::NetIdentity>();
        ident->m_objectID = 7;
        ident->m_owner = Zorvik::NetOwner::Remote;
        pawn->AddComponent<Zorvik::NetTransform>();
        Tick();
        ident->NetworkInit();
        m_legacy = Engine::Ref<Legacy>(pawn->GetComponent<Legacy>());
    }

    ~World() {
        Engine::RuntimeScope scope(*m_runtime);
        m_playback.reset();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string Broken() const {
        if (!m_legacy) return "the recording's version did not give the legacy component";
        if (!m_legacy->GetStreamID()) return "no Trn stream";
        return {};
    }

    std::string Feed(std::span<const std::uint8_t> data) {
        Engine::RuntimeScope scope(*m_runtime);
        if (std::string b = Broken(); !b.empty()) return b;
        if (data.empty()) return {};
        const std::uint8_t control = data[0];
        m_legacy->m_syncMode = (control & 1) ? Legacy::SyncMode::LocalTransform : Legacy::SyncMode::GlobalTransform;
        std::vector<std::uint8_t> packet(data.begin() + 1, data.end());
        if (control & 2)
            packet = Zorvik::RelayPackets::BuildData(packet, m_legacy->GetStreamID()->Bytes(), std::array<std::uint8_t, 16>{7});
        Zorvik::MemoryStream m{std::span<const std::uint8_t>(packet)};
        m_legacy->OnTransformData(m);
        const int frames = (control >> 2) & 15;
        for (int i = 0; i < frames; ++i) Tick();
        return Check();
    }

private:
    static bool Finite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool Finite(const Engine::Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }

    std::string Check() {
        const Engine::Transform* t = m_legacy->transform();
        if (!Finite(t->localPosition()) || !Finite(t->localRotation())) return "the pose is not finite";
        if (m_legacy->m_incomingFrames.size() > Legacy::kMaxQueuedFrames) return "the queue outgrew its cap";
        if (m_legacy->m_framesPerPacketIn < 1 || m_legacy->m_framesPerPacketIn > Legacy::kMaxSamplesPerPacket)
            return "a playout threshold of " + std::to_string(m_legacy->m_framesPerPacketIn);
        for (const auto& f : m_legacy->m_incomingFrames)
            if (!std::isfinite(f.Elapsed) || f.Elapsed < 0) return "a queued sample with a bad elapsed time";
        if (!std::isfinite(m_legacy->maximumRotateSpeed)) return "the rotation speed is not finite";
        return {};
    }

    void Tick() { m_runtime->Service<Engine::FrameLoop>().Tick(1.0 / 60); }

    std::unique_ptr<Engine::Runtime> m_runtime;
    Engine::Ref<Legacy> m_legacy;
    // A recording of client 2.6.3 plays throughout.
    std::unique_ptr<ZorvikTest::Playback> m_playback;
};

}  // namespace TrnPacketFuzz
