#pragma once
// One request written as raw bytes to a server on loopback, and everything
// it answers until it closes (or resets) the connection: for tests that
// speak to a server as a bare TCP client would.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/net/TcpConnection.h"
#include "platform/net/TcpSocketException.h"

namespace ZorvikTest {

inline std::string RawHttpExchange(std::uint16_t port, const std::string& request,
                                   std::chrono::seconds readLimit = std::chrono::seconds(30)) {
    using Clock = Engine::TcpConnection::Clock;
    Engine::TcpConnection c = Engine::TcpConnection::Connect("127.0.0.1", port);
    c.WriteAll(request, Clock::now() + std::chrono::seconds(5));
    std::string got;
    std::uint8_t buf[4096];
    try {
        for (;;) {
            const std::size_t n = c.Read(buf, sizeof buf, Clock::now() + readLimit);
            if (n == 0) break;
            got.append(reinterpret_cast<char*>(buf), n);
        }
    } catch (const Engine::TcpSocketException&) {
        // a reset ends the answer too
    }
    return got;
}

}  // namespace ZorvikTest
