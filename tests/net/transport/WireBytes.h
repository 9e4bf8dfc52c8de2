#pragma once
// Byte helpers for wire tests: encode a value, parse hex, show bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"

namespace ZorvikTest {

using Bytes = std::vector<std::uint8_t>;

// "F0 92 30 A9" -> bytes (blanks ignored).
inline Bytes Hex(std::string_view text) {
    Bytes out;
    int nibbles = 0;
    std::uint8_t cur = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        cur = static_cast<std::uint8_t>((cur << 4) | v);
        if (++nibbles % 2 == 0) out.push_back(cur);
    }
    return out;
}

inline std::string ShowHex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", b[i]);
        if (i) s += ' ';
        s += buf;
    }
    return s;
}

// The typed value of v.
template <class T>
Bytes Typed(const T& v) {
    Zorvik::MemoryStream s;
    Zorvik::NetSerialize::Serialize(s, v);
    return s.ToArray();
}

// The body of v alone.
template <class T>
Bytes Body(const T& v) {
    Zorvik::MemoryStream s;
    Zorvik::BinaryWriter w(s);
    Zorvik::NetSerializers::NetSerializeWrite(w, v);
    return s.ToArray();
}

// Reads a body of T from bytes; consumed gets how many bytes the read took.
template <class T>
T ReadBody(const Bytes& bytes, std::size_t* consumed = nullptr) {
    Zorvik::MemoryStream s(bytes);
    Zorvik::BinaryReader r(s);
    T v = Zorvik::NetSerializers::NetSerializeRead<T>(r);
    if (consumed) *consumed = s.Position();
    return v;
}

inline Zorvik::NetValue ReadTyped(const Bytes& bytes, std::size_t* consumed = nullptr) {
    Zorvik::MemoryStream s(bytes);
    Zorvik::NetValue v = Zorvik::NetSerialize::Deserialize(s);
    if (consumed) *consumed = s.Position();
    return v;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace ZorvikTest
