/*
 * Answers which experiences can be entered by asking the installed catalogue, with an empty list
 * or false when none is installed.
 */
#include "net/sessions/ExperienceCatalogue.h"

#include <algorithm>

namespace Zorvik {

std::vector<std::string> ExperienceCatalogue::AvailableExperiences() {
    const auto catalogue = Installed();
    return catalogue ? catalogue->Available() : std::vector<std::string>();
}

bool ExperienceCatalogue::IsAvailable(const std::string& experienceID) {
    // An empty id is never available, whatever the table holds.
    if (experienceID.empty()) return false;
    const auto ids = AvailableExperiences();
    return std::find(ids.begin(), ids.end(), experienceID) != ids.end();
}

}  // namespace Zorvik
