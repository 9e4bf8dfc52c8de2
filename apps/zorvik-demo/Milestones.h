#pragma once
// The demo's milestones in the order a conversation reaches them, each
// printed with the simulated clock's time as it is reached.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZorvikDemo {

class Milestones {
public:
    Milestones();
    // One more milestone at the end of the list (a scenario's own); once.
    void Add(const std::string& name);
    // Marks the milestone reached at time_s and prints it with the detail
    // (the product's own log line or state it was read from); once only.
    void Reach(const std::string& name, double time_s, const std::string& detail);
    bool Reached(const std::string& name) const;
    // Whether the run lists the milestone at all.
    bool Listed(const std::string& name) const;
    // One more milestone of a scenario the run adds, just before another.
    void Insert(const std::string& name, const std::string& before);
    // The first milestone, in order, not reached.
    std::optional<std::string> FirstMissed() const;
    // The milestones reached, as (time, name), in the list's order.
    std::vector<std::pair<double, std::string>> Marks() const;

private:
    struct Milestone {
        std::string name;
        double at_s = -1;
    };
    std::vector<Milestone> m_list;
};

}  // namespace ZorvikDemo
