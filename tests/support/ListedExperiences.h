#pragma once
// The ids of the app's shipped list of built-in experiences, in its order:
// the places users visit. The avatar editor's own room ("Customisation") is
// left out: only the editor enters it, and its preparer holds the load until
// the editor's controls exist.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ResourcesDir.h"

namespace ZorvikTest {

inline std::vector<std::string> ListedExperiences() {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "ExperienceLibraryFixed.txt");
    std::vector<std::string> ids;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#' && line != "Customisation") ids.push_back(line);
    }
    return ids;
}

}  // namespace ZorvikTest
