#pragma once
// A failed socket call, with its errno.

#include <stdexcept>
#include <string>

namespace Engine {

class UdpSocketException : public std::runtime_error {
public:
    UdpSocketException(const std::string& what, int code) : std::runtime_error(what), m_code(code) {}
    int Code() const noexcept { return m_code; }

private:
    int m_code;
};

}  // namespace Engine
