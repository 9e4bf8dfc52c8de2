#pragma once
// A soft assertion: a false condition logs an error and execution goes on.

#include <string_view>

namespace Zorvik {

class Tarnwell {
public:
    static void Assert(bool condition, std::string_view message);
};

}  // namespace Zorvik
