/*
 * Keeps the patterns of a group and the group name stored in each of them in step, both when a
 * pattern joins and when the group is renamed.
 */
#include "avatar/assembly/catalogue/PatternGroup.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace Zorvik {

std::shared_ptr<Pattern> PatternGroup::getPattern(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_patterns.size()) return nullptr;
    return m_patterns[static_cast<std::size_t>(index)];
}

void PatternGroup::setName(const std::string& name) {
    m_name = name;
    for (auto& p : m_patterns)
        if (p) p->m_group = name;
}

void PatternGroup::addPattern(const std::shared_ptr<Pattern>& p) {
    if (!p || p->m_group != PackageItem::C_NULL_ID) return;
    // Needed when the group itself is named "NULL": its patterns then still pass the test above,
    // and only this search stops a second copy.
    if (std::find(m_patterns.begin(), m_patterns.end(), p) != m_patterns.end()) return;
    m_patterns.push_back(p);
    p->m_group = m_name;
}

void PatternGroup::appendToList(std::vector<std::shared_ptr<Pattern>>* list) const {
    if (!list) {
        Engine::Debug::LogError("Can't append to null pattern list. Didn't expect this.");
        return;
    }
    list->insert(list->end(), m_patterns.begin(), m_patterns.end());
}

}  // namespace Zorvik
