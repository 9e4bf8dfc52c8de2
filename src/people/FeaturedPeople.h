#pragma once
// The synced list of featured people (ambassadors), per runtime.

#include <set>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class FeaturedPeople {
public:
    static bool IsFeaturedPerson(const std::string& accountID);
    // Replaces the list with the synced one.
    static void SetFeatured(const std::vector<std::string>& accountIDs);

    // While it exists the sessions ask it who is featured.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        ~ClassState();
        ClassState(const ClassState&) = delete;
        ClassState& operator=(const ClassState&) = delete;
        std::set<std::string> featured;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
