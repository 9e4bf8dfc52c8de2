#pragma once
// The mark on one automatically synchronised component field (shown as
// `NetSync` where it is applied): an optional jitter buffer and the name of
// a method to call after a received value changed the field. The fields
// themselves are listed per component type in NetSyncTable.

#include <string>
#include <string_view>

namespace Zorvik {

class NetSyncAttribute {
public:
    // Names of the attribute's members; nothing reads them.
    static constexpr const char* NET_SYNC_BUFFERED = "Buffered";
    static constexpr const char* NET_SYNC_DEBUFFER_TYPE = "DebufferType";
    static constexpr const char* NET_SYNC_CALLBACK = "Callback";

    // The jitter buffers a field can ask for.
    enum class Debuffer { None = 0, Vector3 = 1, Quaternion = 2 };

    // Method of the component, without parameters, called after a received
    // value changed the field; empty: none.
    std::string Callback;
    // The buffer the field's value type gives; None when unbuffered or when
    // the type has none.
    Debuffer DebufferType = Debuffer::None;
    // A buffer was asked for with a value type that has none: the full name
    // of that type, for the registration's error line.
    std::string m_unsupportedDebufferType;

    bool Buffered() const noexcept { return DebufferType != Debuffer::None; }
    bool AskedForUnsupportedBuffer() const noexcept { return !m_unsupportedDebufferType.empty(); }
};

}  // namespace Zorvik
