#pragma once
// Operation names in zList notices ({"Add": 3}).

namespace Zorvik {

struct zListKey {
    static constexpr const char* Overwrite = "Overwrite";
    static constexpr const char* Add = "Add";
    static constexpr const char* Insert = "Insert";
    static constexpr const char* RemoveAt = "RemoveAt";
    static constexpr const char* Clear = "Clear";
};

}  // namespace Zorvik
