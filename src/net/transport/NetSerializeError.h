#pragma once
// A typed value could not be written or read: a null where a value is
// required, or a malformed message (oversized count, bad date-time, nesting).

#include <stdexcept>

namespace Zorvik {

class NetSerializeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Zorvik
