#pragma once
// The world of fuzz_pose_sync and of its seeded fallback test: a remote
// member's avatar from the app's template, started on the network, whose
// voice receiver's demultiplexer gets sub-channel blocks built from the
// input. The pose reader is the app's; the face reader, dormant in this
// edition, is subscribed by hand so that it is read too.
//
// Input: byte 0 with bit 7 set: the rest is one block as it stands (cut
// short, lying counts). Otherwise byte 0 & 15 chunks follow two bytes of
// time step (0xFFFF: a NaN session age); each chunk is a selector byte
// (& 3: 0 pose, 1 face, 2 an unknown key, 3 a pose chunk of size 0), a size
// byte and that many bytes (fewer when the input ends). After each input a
// frame runs and the face is applied; then every bone and the head target
// must hold a finite unit rotation, every queue be within its cap, and no
// reader have read outside its chunk.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzRuntime.h"
#include "avatar/live/AvatarIK.h"
#include "devtools/ToolsComponents.h"
#include "foundation/MurmurHash.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/objects/avatar/NetBehaviourFaceSync.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiReceiver.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace PoseSyncFuzz {

class World {
public:
    explicit World(const std::string& name) {
        m_runtime = ZorvikFuzz::MakeRuntime(name);
        Engine::RuntimeScope scope(*m_runtime);
        m_avatar = Engine::Ref<Engine::GameObject>(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetAvatar")));
        auto* ident = m_avatar->GetComponent<Zorvik::NetIdentity>();
        ident->m_owner = Zorvik::NetOwner::Remote;
        ident->NetworkInit();
        Tick();
        m_sync = Engine::Ref<Zorvik::NetBehaviourIKSync>(m_avatar->GetComponentInChildren<Zorvik::NetBehaviourIKSync>(true));
        m_face = Engine::Ref<Zorvik::NetBehaviourFaceSync>(m_avatar->GetComponentInChildren<Zorvik::NetBehaviourFaceSync>(true));
        m_rx = Zorvik::NetVoiceLinks::ReceiverIn(m_avatar.get());
        if (m_face) {
            m_face->PrepareReceiver();
            if (m_rx) m_rx->subscribe(Zorvik::NetBehaviourFaceSync::c_netMultiID, m_face.get());
        }
    }
    ~World() {
        Engine::RuntimeScope scope(*m_runtime);
        if (m_rx && Zorvik::NetVoiceLinks::ReceiverIn(m_avatar.get()) == m_rx)
            m_rx->unsubscribe(Zorvik::NetBehaviourFaceSync::c_netMultiID);
    }

    // Empty when the world could be made.
    std::string Broken() const {
        if (!m_sync || !m_face) return "no pose or face behaviour on the template";
        if (!m_rx || m_sync->m_multiReceiver != m_rx) return "the pose behaviour did not attach to the receiver";
        return {};
    }

    // Feeds one input; empty, or what went wrong.
    std::string Feed(std::span<const std::uint8_t> data) {
        Engine::RuntimeScope scope(*m_runtime);
        if (std::string b = Broken(); !b.empty()) return b;
        const std::vector<std::uint8_t> block = BlockOf(data);
        Zorvik::MemoryStream m{std::span<const std::uint8_t>(block)};
        Zorvik::BinaryReader r(m);
        try {
            m_rx->passSubscriberData(r);
        } catch (const Zorvik::EndOfStreamException&) {
            // A block cut short: the voice receiver's dispatcher drops the packet.
        }
        if (m_rx->FailedChunks() != 0) return "a reader read outside its chunk";
        Tick();
        m_face->ApplyFace();
        return Check();
    }

private:
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> BlockOf(std::span<const std::uint8_t> data) {
        if (data.empty()) return {};
        if (data[0] & 0x80) return {data.begin() + 1, data.end()};
        std::size_t p = 1;
        auto next = [&]() -> int { return p < data.size() ? data[p++] : -1; };
        const int chunks = data[0] & 0x0F;
        const int lo = next(), hi = next();
        const int step = (lo < 0 ? 0 : lo) | ((hi < 0 ? 0 : hi) << 8);
        double age = step == 0xFFFF ? std::numeric_limits<double>::quiet_NaN() : (m_age += step / 1000.0);
        std::vector<std::uint8_t> out;
        Put32(out, static_cast<std::uint32_t>(chunks));
        const auto bits = std::bit_cast<std::uint64_t>(age);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        static const char* names[] = {"BS1_49", "FaceSync", "NobodyListens", "BS1_49"};
        for (int c = 0; c < chunks; ++c) {
            const int selector = next();
            const int k = selector < 0 ? 0 : selector & 3;
            int size = next();
            if (size < 0 || k == 3) size = 0;
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(size), data.size() - std::min(p, data.size()));
            Put32(out, Zorvik::MurmurHash::hashStringRaw(names[k]));
            out.push_back(static_cast<std::uint8_t>(take));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(p),
                       data.begin() + static_cast<std::ptrdiff_t>(p + take));
            p += take;
        }
        return out;
    }

    static bool Unit(const Engine::Quaternion& q) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return false;
        return std::fabs(std::sqrt(Engine::Quaternion::Dot(q, q)) - 1.0f) < 1e-4f;
    }

    std::string Check() {
        for (const auto& bone : m_sync->syncableTransforms)
            if (bone && !Unit(bone->localRotation())) return "bone " + bone->name() + " holds no unit rotation";
        for (const auto& e : m_sync->m_receivedIKSolution)
            if (e.m_smoothedQuat && e.m_smoothedQuat->Count() > Zorvik::NetAutoDebufferQuaternion::kMaxQueued)
                return "a pose queue outgrew its cap";
        if (m_face->m_faceBuffer && m_face->m_faceBuffer->Count() > Zorvik::NetAutoDebufferFaceFrame::kMaxQueued)
            return "the face queue outgrew its cap";
        if (Zorvik::AvatarIK* ik = m_sync->m_avatarIK.get())
            if (const Engine::Transform* t = ik->m_local_head_target.get(); t && !Unit(t->localRotation()))
                return "the head target holds no unit rotation";
        for (float w : m_face->m_faceBuffer->m_last_frame.m_blends)
            if (!(w >= 0.0f && w <= 1.0f)) return "a face weight outside 0..1";
        return {};
    }

    void Tick() { m_runtime->Service<Engine::FrameLoop>().Tick(1.0 / 60); }

    std::unique_ptr<Engine::Runtime> m_runtime;
    Engine::Ref<Engine::GameObject> m_avatar;
    Engine::Ref<Zorvik::NetBehaviourIKSync> m_sync;
    Engine::Ref<Zorvik::NetBehaviourFaceSync> m_face;
    Zorvik::NetMultiReceiver* m_rx = nullptr;
    double m_age = 10.0;
};

}  // namespace PoseSyncFuzz
