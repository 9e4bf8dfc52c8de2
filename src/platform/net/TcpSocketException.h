#pragma once
// A failed TCP socket call, with its errno (0 for a time-out or a closed peer).

#include <stdexcept>
#include <string>

namespace Engine {

class TcpSocketException : public std::runtime_error {
public:
    TcpSocketException(const std::string& what, int code) : std::runtime_error(what), m_code(code) {}
    int Code() const noexcept { return m_code; }

private:
    int m_code;
};

}  // namespace Engine
