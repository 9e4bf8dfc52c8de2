#pragma once
// The error that stops the read of an avatar definition: a field read past
// the end, a number that does not parse, a colour code out of range. What was
// read before it stays applied.

#include <stdexcept>
#include <string>

namespace Zorvik {

class DefinitionReadError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace Zorvik
