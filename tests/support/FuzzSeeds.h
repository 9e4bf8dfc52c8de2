#pragma once
// The seed inputs of a fuzz target (tests/fuzz/seeds/<target>), in file-name
// order, for the target's seeded fallback test.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ResourcesDir.h"

namespace ZorvikTest {

inline std::vector<std::vector<std::uint8_t>> FuzzSeeds(const char* target) {
    std::vector<std::vector<std::uint8_t>> out;
    const auto dir = std::filesystem::path(ZORVIK_RESOURCES_DIR) / ".." / "tests" / "fuzz" / "seeds" / target;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

}  // namespace ZorvikTest
