#pragma once
// The world of fuzz_field_updates and of its seeded fallback test: a remote
// member's avatar from the app's template (its gestures' synchronised
// fields), with one more component of every field kind (a number, a float,
// a text, a text that may be null, a buffered rotation), started on the
// network and rezzed in, so that its synchronised fields read the chunk of
// the voice receiver's demultiplexer under the avatar's sub-channel.
//
// Input: byte 0 with bit 7 set: the rest is the chunk as it stands (at most
// 255 bytes). Otherwise a field-update message is written from the input:
// byte 0 & 15 entries, each a selector byte (& 7: which key, 7 an unknown
// one; >> 3 & 7: which kind of value, 7 a null entry) and the value's bytes
// (4 for numbers, 12 for vectors, 16 for rotations, a length byte and that
// many for texts); the message goes out as the chunk, cut to 255 bytes.
// After each input a frame runs; then every synchronised field must hold a
// value of its own type that is finite, texts no longer than the reader's
// cap, and no reader may have failed its chunk.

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
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/PersonalShield.h"
#include "devtools/ToolsComponents.h"
#include "foundation/BaseComponent.h"
#include "foundation/MurmurHash.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetSyncTable.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/objects/avatar/NetTransform.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiReceiver.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializers.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace FieldUpdatesFuzz {

// One field of every kind the avatar's own components lack.
class Fields : public Zorvik::BaseComponent {
public:
    std::int32_t m_level = 0;
    float m_speed = 0;
    std::string m_title;
    Zorvik::NetString m_note;
    Engine::Quaternion m_turn = Engine::Quaternion::identity;
};

inline const bool s_registered = [] {
    static const Zorvik::NetSyncRegistrar<Fields> fields{
        "FuzzFields", Zorvik::NetSync("m_level", &Fields::m_level), Zorvik::NetSync("m_speed", &Fields::m_speed),
        Zorvik::NetSync("m_title", &Fields::m_title), Zorvik::NetSync("m_note", &Fields::m_note),
        Zorvik::NetSync("m_turn", &Fields::m_turn).Buffered<Engine::Quaternion>()};
    return true;
}();

class World {
public:
    explicit World(const std::string& name) {
        (void)s_registered;
        m_runtime = ZorvikFuzz::MakeRuntime(name);
        Engine::RuntimeScope scope(*m_runtime);
        m_avatar = Engine::Ref<Engine::GameObject>(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetAvatar")));
        m_fields = Engine::Ref<Fields>(m_avatar->AddComponent<Fields>());
        auto* ident = m_avatar->GetComponent<Zorvik::NetIdentity>();
        ident->m_objectID = 7;
        ident->m_owner = Zorvik::NetOwner::Remote;
        ident->NetworkInit();
        Tick();
        // What the rez-in does.
        m_auto = Engine::Ref<Zorvik::NetAutoObject>(m_avatar->GetComponent<Zorvik::NetAutoObject>());
        if (m_auto) m_auto->SetEnabled(true);
        Tick();
        m_rx = Zorvik::NetVoiceLinks::ReceiverIn(m_avatar.get());
        if (m_auto)
            for (const auto& [key, sf] : m_auto->m_allFields)
                // The shield's preference and the head's transform sync are the
                // template's too; the inputs address the seven above.
                if (!dynamic_cast<const Zorvik::PersonalShield*>(sf.obj.get()) &&
                    !dynamic_cast<const Zorvik::NetTransform*>(sf.obj.get()))
                    m_keys.push_back(key);
    }

    // Empty when the world could be made.
    std::string Broken() const {
        if (!m_auto || !m_fields) return "no synchronised fields on the template";
        if (m_auto->m_objectType != Zorvik::NetAutoObject::AutoType::NetObject) return "the avatar was not identified";
        if (!m_rx || !m_rx->isSubscribed(m_auto->m_uniqueObjID)) return "the fields did not attach to the receiver";
        if (m_keys.size() != 7) return "expected 7 fields, got " + std::to_string(m_keys.size());
        return {};
    }

    // What the last inputs left, for the fallback test's positive checks.
    std::int32_t GestureIndex() {
        Engine::RuntimeScope scope(*m_runtime);
        return m_avatar->GetComponent<Zorvik::AvatarGestures>()->m_current_gesture_index;
    }
    std::string Title() {
        Engine::RuntimeScope scope(*m_runtime);
        return m_fields->m_title;
    }

    // Feeds one input; empty, or what went wrong.
    std::string Feed(std::span<const std::uint8_t> data) {
        Engine::RuntimeScope scope(*m_runtime);
        if (std::string b = Broken(); !b.empty()) return b;
        std::vector<std::uint8_t> chunk = ChunkOf(data);
        if (chunk.size() > 255) chunk.resize(255);
        std::vector<std::uint8_t> block;
        Put32(block, 1);
        m_age += 0.06;
        const auto bits = std::bit_cast<std::uint64_t>(m_age);
        for (int i = 0; i < 8; ++i) block.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        Put32(block, Zorvik::MurmurHash::hashStringRaw(m_auto->m_uniqueObjID));
        block.push_back(static_cast<std::uint8_t>(chunk.size()));
        block.insert(block.end(), chunk.begin(), chunk.end());
        Zorvik::MemoryStream m{std::span<const std::uint8_t>(block)};
        Zorvik::BinaryReader r(m);
        try {
            m_rx->passSubscriberData(r);
        } catch (const Zorvik::EndOfStreamException&) {
            return "a whole block was cut short";
        }
        if (m_rx->FailedChunks() != 0) return "the field reader failed its chunk";
        Tick();
        return Check();
    }

private:
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> ChunkOf(std::span<const std::uint8_t> data) {
        if (data.empty()) return {};
        if (data[0] & 0x80) return {data.begin() + 1, data.end()};
        std::size_t p = 1;
        auto take = [&](std::size_t n) {
            std::vector<std::uint8_t> out(n, 0);
            for (std::size_t i = 0; i < n && p < data.size(); ++i) out[i] = data[p++];
            return out;
        };
        auto f32 = [&] {
            const auto b = take(4);
            return std::bit_cast<float>(static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24));
        };
        Zorvik::Wire::NetAutoObject::FieldUpdates msg;
        const int entries = data[0] & 0x0F;
        for (int e = 0; e < entries && p < data.size(); ++e) {
            const std::uint8_t selector = data[p++];
            const int k = selector & 7;
            const std::uint32_t key = k < 7 ? m_keys[static_cast<std::size_t>(k) % m_keys.size()] : 0xDEADBEEFu;
            Zorvik::NetValue value;
            switch ((selector >> 3) & 7) {
                case 0: {
                    const auto b = take(4);
                    value = Zorvik::NetValue(static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24));
                    break;
                }
                case 1:
                    value = Zorvik::NetValue(f32());
                    break;
                case 2: {
                    const auto n = take(1)[0];
                    const auto b = take(n);
                    value = Zorvik::NetValue(std::string(b.begin(), b.end()));
                    break;
                }
                case 3: {
                    const float x = f32(), y = f32(), z = f32();
                    value = Zorvik::NetValue(Engine::Vector3(x, y, z));
                    break;
                }
                case 4: {
                    const float x = f32(), y = f32(), z = f32(), w = f32();
                    value = Zorvik::NetValue(Engine::Quaternion(x, y, z, w));
                    break;
                }
                case 5:
                    value = Zorvik::NetValue((take(1)[0] & 1) != 0);
                    break;
                case 6:
                    value = Zorvik::NetValue(Zorvik::Wire::NetAutoObject::FieldUpdates{});
                    break;
                default:
                    msg.nullFields.push_back(key);
                    continue;
            }
            msg.nonNullFields.insert_or_assign(key, std::move(value));
        }
        Zorvik::MemoryStream out;
        Zorvik::NetSerialize::Serialize(out, msg);
        const auto b = out.GetBuffer();
        return {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(out.Position())};
    }

    static bool Finite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool Finite(const Engine::Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }

    std::string Check() {
        const Fields& f = *m_fields;
        if (!std::isfinite(f.m_speed)) return "a float field holds a non-finite value";
        if (!Finite(f.m_turn)) return "the buffered rotation is not finite";
        constexpr std::size_t cap = Zorvik::NetSerializers::kMaxStringCount;
        if (f.m_title.size() > cap || (f.m_note && f.m_note->size() > cap)) return "a text longer than the reader's cap";
        const auto* gestures = m_avatar->GetComponent<Zorvik::AvatarGestures>();
        if (!gestures || !Finite(gestures->m_dynamic_position)) return "the buffered pointing position is not finite";
        for (const auto& [key, sf] : m_auto->m_allFields)
            if (!sf.obj) return "a field lost its component";
        return {};
    }

    void Tick() { m_runtime->Service<Engine::FrameLoop>().Tick(1.0 / 60); }

    std::unique_ptr<Engine::Runtime> m_runtime;
    Engine::Ref<Engine::GameObject> m_avatar;
    Engine::Ref<Fields> m_fields;
    Engine::Ref<Zorvik::NetAutoObject> m_auto;
    Zorvik::NetMultiReceiver* m_rx = nullptr;
    std::vector<std::uint32_t> m_keys;
    double m_age = 10.0;
};

}  // namespace FieldUpdatesFuzz
