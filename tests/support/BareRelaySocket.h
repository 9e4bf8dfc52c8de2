#pragma once
// A plain UDP socket on loopback that is no client of ours, speaking to a
// relay server on loopback byte for byte as a relay client would: it may
// register under an id of its choosing and send data packets on any stream
// with any sender in the tail. For tests of who-sent-this checks against a
// hostile peer.
//
//   ZorvikTest::BareRelaySocket socket(*relay);
//   socket.Register(ownId);
//   ASSERT_TRUE(Run([&] { return socket.BoundAs() == ownId; }));
//   socket.Send(ZorvikTest::BareRelaySocket::Serialised(value), stream->Bytes(), victimId);

#include <cstdint>
#include <optional>
#include <vector>

#include "net/relayserver/RelayServer.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpSocket.h"

namespace ZorvikTest {

class BareRelaySocket {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit BareRelaySocket(const Zorvik::RelayServer& relay, std::size_t port = 0)
        : m_relay(relay), m_at(Engine::UdpEndpoint::Loopback(relay.RelayPort(port))) {
        m_socket.Bind(Engine::UdpEndpoint::Loopback(0));
    }

    // Client information naming `id`, as a relay client registers itself.
    void Register(const Zorvik::RelayPackets::Id& id) {
        Zorvik::RelayPackets::ClientInfo info;
        info.clientId = id;
        m_socket.SendTo(Zorvik::RelayPackets::BuildClientInfo(info), m_at);
    }
    // A data packet on `stream` whose tail names `sender`.
    void Send(const Bytes& payload, const Zorvik::RelayPackets::Id& stream, const Zorvik::RelayPackets::Id& sender) {
        m_socket.SendTo(Zorvik::RelayPackets::BuildData(payload, stream, sender), m_at);
    }
    // The id the relay holds this socket's endpoint for, if any.
    std::optional<Zorvik::RelayPackets::Id> BoundAs() const {
        return m_relay.BoundClient(Engine::UdpEndpoint::Loopback(m_socket.LocalEndpoint().Port()));
    }

    // A value laid out as the relay client publishes it. Build it in the
    // scope of a runtime: its ids are that runtime's.
    static Bytes Serialised(const Zorvik::NetValue& value) {
        Zorvik::MemoryStream m;
        Zorvik::NetSerialize::Serialize(m, value);
        return Bytes(m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position()));
    }

private:
    const Zorvik::RelayServer& m_relay;
    Engine::UdpEndpoint m_at;
    Engine::UdpSocket m_socket{AF_INET};
};

}  // namespace ZorvikTest
