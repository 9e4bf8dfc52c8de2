#pragma once
// Pose chunks ("BS1_49") and sub-channel blocks built byte by byte, the way
// a peer could send them, and the template avatar they are read into.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <span>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/MurmurHash.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiReceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace PoseTest {

struct Bone {
    std::uint8_t idByte;
    std::int16_t x, y, z;
};

inline void Put16(std::vector<std::uint8_t>& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

inline std::vector<std::uint8_t> Chunk(const std::vector<Bone>& bones, std::uint8_t hands) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(bones.size())};
    for (const Bone& b : bones) {
        out.push_back(b.idByte);
        Put16(out, b.x);
        Put16(out, b.y);
        Put16(out, b.z);
    }
    out.push_back(hands);
    return out;
}

// Bones 1..n, each a turn of deg about y.
inline std::vector<Bone> Turned(int n, float deg) {
    std::vector<Bone> bones;
    const float s = std::sin(deg * 3.14159265f / 360.0f);
    for (int i = 1; i <= n; ++i)
        bones.push_back(Bone{static_cast<std::uint8_t>(i | 0x80), 0, static_cast<std::int16_t>(std::nearbyint(s * 32500.0f)), 0});
    return bones;
}

// A block of chunks, keyed by name, stamped with the sender's session age.
inline std::vector<std::uint8_t> Block(double age, const std::vector<std::pair<std::string_view, std::vector<std::uint8_t>>>& chunks) {
    std::vector<std::uint8_t> out;
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<std::uint32_t>(chunks.size()));
    const auto bits = std::bit_cast<std::uint64_t>(age);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    for (const auto& [name, bytes] : chunks) {
        put32(Zorvik::MurmurHash::hashStringRaw(name));
        out.push_back(static_cast<std::uint8_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Hands the block to the avatar's voice receiver's demultiplexer.
inline void Deliver(Engine::GameObject* avatar, const std::vector<std::uint8_t>& block) {
    Zorvik::NetMultiReceiver* rx = Zorvik::NetVoiceLinks::ReceiverIn(avatar);
    ASSERT_NE(rx, nullptr);
    Zorvik::MemoryStream m{std::span<const std::uint8_t>(block)};
    Zorvik::BinaryReader r(m);
    rx->passSubscriberData(r);
}

struct Avatar {
    Engine::Ref<Engine::GameObject> go;
    Zorvik::NetIdentity* ident = nullptr;
    Zorvik::NetBehaviourIKSync* sync = nullptr;
    Zorvik::AvatarIK* ik = nullptr;
};

// The app's avatar template, started on the network as this client's or another's.
inline Avatar MakeAvatar(Zorvik::NetOwner owner) {
    Avatar a;
    a.go = Engine::Ref<Engine::GameObject>(
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetAvatar")));
    a.ident = a.go->GetComponent<Zorvik::NetIdentity>();
    a.sync = a.go->GetComponentInChildren<Zorvik::NetBehaviourIKSync>(true);
    a.ik = a.go->GetComponentInChildren<Zorvik::AvatarIK>(true);
    a.ident->m_owner = owner;
    a.ident->NetworkInit();
    return a;
}

}  // namespace PoseTest
