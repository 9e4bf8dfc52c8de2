/*
 * Reads a list of name pairs from JSON and translates names through it, giving back the name
 * itself whenever the list holds no single answer.
 */
#include "backend/AnalyticsMap.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace Zorvik {

// Keeps first occurrences in order; searching the result for each entry makes the cost quadratic
// in the list length.
AnalyticsMap::ReorderableEventMap AnalyticsMap::ReorderableEventMap::Distinct() const {
    ReorderableEventMap out;
    for (const MappedEvent& e : *this)
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

std::string AnalyticsMap::Map(const std::string& name) const {
    if (!MappedEvents) return name;
    const MappedEvent* found = nullptr;
    // Runs on after a hit, since a second entry with the same name voids the first.
    for (const MappedEvent& e : *MappedEvents) {
        if (e.DefaultName != name) continue;
        if (found) return name;  // ambiguous: report it as it is
        found = &e;
    }
    return found ? found->ReportedName : name;
}

AnalyticsMap AnalyticsMap::FromJson(const nlohmann::json& data) {
    AnalyticsMap map;
    if (!data.is_object()) return map;
    const auto list = data.find("MappedEvents");
    if (list == data.end() || !list->is_array()) return map;
    // Made before the loop, so an empty array gives an empty list rather than none.
    map.MappedEvents.emplace();
    for (const auto& entry : *list) {
        const auto def = entry.is_object() ? entry.find("DefaultName") : entry.end();
        const auto rep = entry.is_object() ? entry.find("ReportedName") : entry.end();
        // The end() tests must come before the iterators are dereferenced.
        if (!entry.is_object() || def == entry.end() || rep == entry.end() || !def->is_string() ||
            !rep->is_string()) {
            Engine::Debug::LogWarning("Analytics event map: skipped an entry without DefaultName and ReportedName");
            continue;
        }
        map.MappedEvents->push_back({def->get<std::string>(), rep->get<std::string>()});
    }
    return map;
}

}  // namespace Zorvik
