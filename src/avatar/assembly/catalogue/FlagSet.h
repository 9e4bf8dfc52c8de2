#pragma once
// The flags of a mesh or pattern: plain words ("SLS") or key and value
// joined by a colon ("BAND:" and an item id). Comparisons are ordinal.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class FlagSet {
public:
    std::vector<std::string> m_flags;

    bool hasFlag(const std::string& flag) const;
    std::optional<std::string> getFlagBeginningWith(const std::string& flag) const;
    std::vector<std::string> getAllFlagsBeginningWith(const std::string& flag) const;
    // For key K = flag + ":", the rest of every flag that begins with K.
    std::vector<std::string> getAllFlagValuesBeginningWith(const std::string& flag) const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::FlagSet> {
    static constexpr auto members = std::tuple{RecordMember{"m_flags", &Zorvik::FlagSet::m_flags}};
};
