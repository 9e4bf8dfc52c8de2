#pragma once
// A fixed-width read ran past the end of its stream.

#include <stdexcept>

namespace Zorvik {

class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

}  // namespace Zorvik
