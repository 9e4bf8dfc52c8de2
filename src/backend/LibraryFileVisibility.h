#pragma once
// Who may see the files a user publishes.

#include <array>
#include <cstddef>
#include <string_view>

namespace Zorvik {

enum class LibraryFileVisibility { PUBLIC = 0, USERS = 1, FRIENDS = 2, PRIVATE = 3 };

inline constexpr std::array<std::string_view, 4> kLibraryFileVisibilityNames = {"PUBLIC", "USERS", "FRIENDS", "PRIVATE"};

inline std::string_view ToString(LibraryFileVisibility v) {
    return kLibraryFileVisibilityNames[static_cast<std::size_t>(v)];
}

}  // namespace Zorvik
