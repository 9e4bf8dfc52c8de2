#pragma once
// The analytics name map: names used in code (screens, interface elements)
// and the names they are reported under. Read from a JSON resource:
//
//   {"MappedEvents": [{"DefaultName": "Options", "ReportedName": "Settings"}, ...]}

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/MappedEvent.h"

namespace Zorvik {

class AnalyticsMap {
public:
    class ReorderableEventMap : public std::vector<MappedEvent> {
    public:
        using std::vector<MappedEvent>::vector;
        // The first entry of each default name, in order.
        ReorderableEventMap Distinct() const;
    };

    // None when the data has no list at all.
    std::optional<ReorderableEventMap> MappedEvents;

    // The reported name for `name`: the name itself when there is no list,
    // when no entry has it as default name, or when more than one has.
    std::string Map(const std::string& name) const;

    // Entries that are not objects with two text members are skipped with a
    // warning; data that is not an object gives a map without a list.
    static AnalyticsMap FromJson(const nlohmann::json& data);
};

}  // namespace Zorvik
