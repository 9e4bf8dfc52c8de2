#pragma once
// How much of one memory mapping the process has written: the Rss of the
// /proc/self/smaps entry that holds an address. Pages only read (the kernel's
// shared zero page) are not counted, so a big zero-filled array that nothing
// wrote reads 0. -1 when no mapping holds the address.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace ZorvikTest {

inline long long ResidentBytesOfMapping(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            const std::uintptr_t from = std::stoull(line.substr(0, dash), nullptr, 16);
            const std::uintptr_t to = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            inside = at >= from && at < to;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0) {
            std::istringstream in(line.substr(4));
            long long kb = 0;
            in >> kb;
            return kb * 1024;
        }
    }
    return -1;
}

}  // namespace ZorvikTest
