#pragma once
// A failed call through the Android Java bridge, with the Java exception's text.

#include <stdexcept>
#include <string>

namespace Engine {

class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
