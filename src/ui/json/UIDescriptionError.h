#pragma once
// A UI description that cannot be built: a required key is missing, a name
// is given twice, or there is no "Main" layout. Raised to the creator.

#include <stdexcept>

namespace Zorvik {

class UIDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Zorvik
