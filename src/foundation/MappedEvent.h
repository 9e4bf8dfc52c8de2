#pragma once
// One entry of the analytics name map: the event name used in code and the
// name reported for it. Entries are one when their DefaultName is.

#include <cstddef>
#include <functional>
#include <string>

namespace Zorvik {

struct MappedEvent {
    std::string DefaultName;
    std::string ReportedName;

    friend bool operator==(const MappedEvent& a, const MappedEvent& b) noexcept { return a.DefaultName == b.DefaultName; }
    std::size_t GetHashCode() const noexcept { return std::hash<std::string>{}(DefaultName); }
};

}  // namespace Zorvik

template <>
struct std::hash<Zorvik::MappedEvent> {
    std::size_t operator()(const Zorvik::MappedEvent& e) const noexcept { return e.GetHashCode(); }
};
