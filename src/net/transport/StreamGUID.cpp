/*
 * Works out the ids of relay streams, from the two texts alone or from a hash that also covers
 * prefix ids. Get does not hash by itself: it hands GUIDS a function that calls Derive, so the id
 * can be worked out again under a remap table.
 */
#include "net/transport/StreamGUID.h"

#include <array>
#include <stdexcept>

#include "foundation/GUIDS.h"
#include "net/transport/RelayNode.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

namespace {
// Looks up once: a replacement is not looked up again, and a value without an entry comes back
// unchanged.
GuidData Remapped(GuidData value, const GUID::GUIDRemaps* remaps) {
    if (remaps) {
        auto it = remaps->m_guidMap.find(value);
        if (it != remaps->m_guidMap.end()) return it->second;
    }
    return value;
}
}  // namespace

std::unique_ptr<StreamGUID> StreamGUID::FactoryNew() { return std::make_unique<StreamGUID>(); }

std::string StreamGUID::STREAM_COMPATIBILITY_STRING() {
    return ProductVersion::StreamCompatibility::GetCompatibilityString();
}

StreamGUID* StreamGUID::GetGlobal(std::string_view name, std::string_view compatibility) {
    std::string text;
    text.reserve(name.size() + compatibility.size());
    text.append(name).append(compatibility);
    return GUIDS<StreamGUID>::Get(GUID::StringToVals(text));
}

GuidData StreamGUID::Derive(const std::vector<GUID*>& prefixes, std::string_view name, std::string_view compatibility,
                            const GUIDRemaps* remaps) {
    if (prefixes.empty()) throw std::invalid_argument("StreamGUID.Get: no prefix id");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(name.size() + compatibility.size() + 16 * prefixes.size());
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), compatibility.begin(), compatibility.end());
    std::array<std::uint8_t, 16> first{};
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const GUID* prefix = prefixes[i];
        if (!prefix) throw std::invalid_argument("StreamGUID.Get: null prefix id");
        // A prefix that is itself derived is rebuilt under the same remaps, and the result is then
        // looked up too.
        const GuidData value =
            prefix->rebuildFunc ? Remapped(prefix->rebuildFunc(remaps), remaps) : prefix->GetValues(remaps);
        const auto prefixBytes = value.Bytes();
        if (i == 0) first = prefixBytes;
        bytes.insert(bytes.end(), prefixBytes.begin(), prefixBytes.end());
    }
    // With name AllToAll, compatibility 2.10 and one prefix, 8 + 4 + 16 = 28 bytes are hashed;
    // digest bytes 0 to 11 then stay as they are.
    auto digest = RelayNode::m_md5().ComputeHash(std::span<const std::uint8_t>(bytes));
    for (std::size_t i = 12; i < 16; ++i) digest[i] = first[i];
    return GUID::ArrayToVals(digest, 0);
}

StreamGUID* StreamGUID::Get(const std::vector<GUID*>& prefixes, std::string_view name, std::string_view compatibility) {
    // The function may outlive this call, so it owns copies of both texts. The prefix ids are held
    // as plain pointers and must stay alive.
    return GUIDS<StreamGUID>::Get([prefixes, text = std::string(name), compat = std::string(compatibility)](
                                      const GUIDRemaps* remaps) { return Derive(prefixes, text, compat, remaps); });
}

StreamGUID* StreamGUID::Get(GUID* prefix, std::string_view name, std::string_view compatibility) {
    StreamGUID* stream = Get(std::vector<GUID*>{prefix}, name, compatibility);
    stream->m_sessionPrefixGuid = prefix;
    return stream;
}

}  // namespace Zorvik
