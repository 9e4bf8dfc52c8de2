/*
 * Loads a small key=value table when the component wakes and answers lookups from it by linear
 * search. Read appends to the table and refuses repeated keys, so a lookup has at most one match.
 * The typed getters in the header go through Get and share its fallback text.
 */
#include "foundation/BuildInfo.h"

#include <charconv>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BuildInfo, "Zorvik.BuildInfo");

namespace Zorvik {

std::string BuildInfo::Get(std::string_view key) const {
    for (const auto& [k, v] : m_info)
        if (k == key) return v;
    return MISSING;
}

int BuildInfo::GetRevisionNum() const {
    const std::string revision = GetRevision();
    if (revision.empty() || revision[0] != 'r') return 0;
    int value = 0;
    const char* first = revision.data() + 1;
    const char* last = revision.data() + revision.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole rest must be a number that fits an int: "r123" gives 123, while "r", "r12a" and an
    // overflowing number give 0.
    if (ec != std::errc() || end != last || first == last) return 0;
    return value;
}

void BuildInfo::Read(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        const std::size_t eq = line.find('=');
        // The first "=" splits the line, so "a=b=c" stores "b=c" under "a".
        if (eq != std::string_view::npos && eq >= 1) {
            std::string key(line.substr(0, eq));
            for (const auto& entry : m_info)
                if (entry.first == key) {
                    Engine::Debug::LogError("BuildInfo: the key '" + key + "' is repeated; reading stops there");
                    return;
                }
            m_info.emplace_back(std::move(key), std::string(line.substr(eq + 1)));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

void BuildInfo::Wake() {
    Singleton<BuildInfo>::Wake();
    m_info.clear();
    auto resource = Engine::Resources::Load<Engine::TextAsset>("BuildInfo");
    if (!resource) return;
    Read(resource->text());
    std::string table = "{";
    for (const auto& [k, v] : m_info) table += k + "=" + v + ",";
    // Drops the last comma; an empty table holds just "{" and must keep it.
    if (table.size() > 1) table.pop_back();
    table += "}";
    Engine::Debug::Log("BuildInfo: " + table);
}

}  // namespace Zorvik
