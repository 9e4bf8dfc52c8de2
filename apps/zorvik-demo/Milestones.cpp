#include "Milestones.h"

#include <cstdio>

namespace ZorvikDemo {

Milestones::Milestones() {
    for (const char* name : {
             "Ada signed in",
             "Ben signed in",
             "Ada's key exchange ready",
             "Ben's key exchange ready",
             "Ben sees Ada's presence",
             "Ben sees Ada's session",
             "Ben requested to join",
             "Ada answered the join prompt",
             "Ben's join accepted",
             "both members",
             "Ada sees Ben's avatar",
             "Ben sees Ada's avatar",
             "Ada sees Ben's avatar dressed and seated",
             "Ben sees Ada's avatar dressed and seated",
             "Ben loaded Ada's experience",
             "Ben opened the menu",
             "Ada has Ben's key",
             "Ben has Ada's key",
             "Ada decoded Ben's voice",
             "Ben decoded Ada's voice",
             "Ada hears Ben above the voice threshold",
             "Ben hears Ada above the voice threshold",
             "Ada heard Ben",
             "Ben heard Ada",
         })
        m_list.push_back({name});
}

void Milestones::Add(const std::string& name) {
    for (const Milestone& m : m_list)
        if (m.name == name) return;
    m_list.push_back({name});
}

void Milestones::Insert(const std::string& name, const std::string& before) {
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (it->name == before) {
            m_list.insert(it, Milestone{name});
            return;
        }
    m_list.push_back({name});
}

void Milestones::Reach(const std::string& name, double time_s, const std::string& detail) {
    for (Milestone& m : m_list) {
        if (m.name != name) continue;
        if (m.at_s >= 0) return;
        m.at_s = time_s;
        std::printf("[%7.2f s] %s%s%s\n", time_s, name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        return;
    }
}

bool Milestones::Reached(const std::string& name) const {
    for (const Milestone& m : m_list)
        if (m.name == name) return m.at_s >= 0;
    return false;
}

bool Milestones::Listed(const std::string& name) const {
    for (const Milestone& m : m_list)
        if (m.name == name) return true;
    return false;
}

std::optional<std::string> Milestones::FirstMissed() const {
    for (const Milestone& m : m_list)
        if (m.at_s < 0) return m.name;
    return std::nullopt;
}

std::vector<std::pair<double, std::string>> Milestones::Marks() const {
    std::vector<std::pair<double, std::string>> out;
    for (const Milestone& m : m_list)
        if (m.at_s >= 0) out.emplace_back(m.at_s, m.name);
    return out;
}

}  // namespace ZorvikDemo
