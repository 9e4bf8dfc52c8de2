// libFuzzer target: random bytes into the typed-value reader, both as they
// come and behind the type id of each registered type in turn. A value that
// reads is written again, and that writing must be stable: reading and
// writing it once more gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializeError.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace Zorvik;
using Presence = Wire::NetClient::LiveClientUpdateV2;

// One runtime for the whole run: the identifiers an input makes are
// forgotten with its values (see Check), so memory stays flat.
struct Host {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;

    Host() {
        Engine::RuntimeOptions o;
        o.dataPath = "/tmp/zorvik-fuzz-typed-value";
        o.deviceDescription = "{}";
        runtime = std::make_unique<Engine::Runtime>(o);
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
    }
};

std::vector<std::uint8_t> Write(const NetValue& v) {
    MemoryStream out;
    NetSerialize::Serialize(out, v);
    return out.ToArray();
}

// Writes v, or gives nothing when v cannot be written (a null inside).
std::vector<std::uint8_t> WriteOrNothing(const NetValue& v) {
    try {
        return Write(v);
    } catch (const NetSerializeError&) {
        return {};
    }
}

// The same bytes read into a presence record that held another first: the
// record a fresh read gave, from the same bytes.
void CheckReadInto(const std::uint8_t* data, std::size_t size, const NetValue& fresh, std::size_t consumed) {
    Presence dest;
    dest.myDisplayName = "someone else entirely, at length";
    dest.myCurrentSession = GUIDS<SessionGUID>::Get(1, 2);
    dest.m_payload["LastKnownPlatform"] = std::string("a platform name past the inline length");
    dest.m_payload["OnlineState"] = true;
    dest.m_payload["fslp"] = std::int32_t{49152};
    MemoryStream in(std::span<const std::uint8_t>(data, size));
    if (!NetSerialize::DeserializeInto(in, dest)) __builtin_trap();
    if (in.Position() != consumed) __builtin_trap();
    if (WriteOrNothing(NetValue(dest)) != WriteOrNothing(fresh)) __builtin_trap();
}

void Check(const std::uint8_t* data, std::size_t size) {
    // Nothing read here is kept: the ids go with the values (declared first).
    GUID::Tentative nothingKept;
    MemoryStream in(std::span<const std::uint8_t>(data, size));
    NetValue value;
    try {
        value = NetSerialize::Deserialize(in);
    } catch (const NetSerializeError&) {
        return;
    } catch (const EndOfStreamException&) {
        return;
    }
    if (in.Position() > size) __builtin_trap();
    if (value.IsNull()) return;
    if (value.Is<Presence>()) CheckReadInto(data, size, value, in.Position());

    std::vector<std::uint8_t> once;
    try {
        once = Write(value);
    } catch (const NetSerializeError&) {
        return;  // e.g. a list element that read as null (unknown type id)
    }
    MemoryStream again(once);
    const NetValue reread = NetSerialize::Deserialize(again);
    if (again.Position() != once.size()) __builtin_trap();
    if (Write(reread) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    const std::size_t ids = GUID::RegisteredCount();

    Check(data, size);

    // The first byte picks a registered type; the rest is its body.
    if (size >= 1) {
        const auto& entries = NetSerializers::s_dynamicTypeInfo().m_entries;
        const auto& entry = entries[data[0] % entries.size()];
        std::vector<std::uint8_t> typed(4 + size - 1);
        for (int i = 0; i < 4; ++i)
            typed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(entry.typeID >> (8 * i));
        std::copy(data + 1, data + size, typed.begin() + 4);
        Check(typed.data(), typed.size());
    }
    if (GUID::RegisteredCount() != ids) __builtin_trap();  // an input's ids outlived it
    return 0;
}
