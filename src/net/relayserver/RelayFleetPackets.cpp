#include "net/relayserver/RelayFleetPackets.h"

#include <algorithm>

#include "net/transport/RelayPackets.h"
#include "platform/crypto/HmacSha256.h"

namespace Zorvik {

namespace {

constexpr std::uint8_t kRelayByte = 1;

void PutInt(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads a body front to back; a read past the end fails the reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : m_body(body) {}
    bool ok() const noexcept { return m_ok; }
    std::size_t pos() const noexcept { return m_pos; }
    bool AtEnd() const noexcept { return m_ok && m_pos == m_body.size(); }
    std::uint64_t Int(int bytes) {
        if (!Has(static_cast<std::size_t>(bytes))) return 0;
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | m_body[m_pos + static_cast<std::size_t>(i)];
        m_pos += static_cast<std::size_t>(bytes);
        return v;
    }
    std::span<const std::uint8_t> Bytes(std::size_t n) {
        if (!Has(n)) return {};
        auto out = m_body.subspan(m_pos, n);
        m_pos += n;
        return out;
    }

private:
    bool Has(std::size_t n) {
        if (m_ok && m_body.size() - m_pos >= n) return true;
        m_ok = false;
        return false;
    }
    std::span<const std::uint8_t> m_body;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

std::optional<std::span<const std::uint8_t>> Body(std::span<const std::uint8_t> datagram, RelayPacketType type) {
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (!trailer || trailer->type != type) return std::nullopt;
    return datagram.first(datagram.size() - RelayPackets::kTrailerSize);
}

std::array<std::uint8_t, RelayFleetPackets::kMacSize> Mac(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, RelayFleetPackets::kMacSize> mac{};
    if (key.empty()) return mac;
    const auto full = Engine::HmacSha256::Compute(key, message);
    std::copy_n(full.begin(), mac.size(), mac.begin());
    return mac;
}

}  // namespace

std::vector<std::uint8_t> RelayFleetPackets::BuildHeartbeat(const Heartbeat& beat, std::span<const std::uint8_t> key) {
    std::vector<std::uint8_t> out;
    PutInt(out, static_cast<std::uint32_t>(beat.configId), 4);
    const std::size_t len = std::min(beat.address.size(), RelayPackets::kMaxAddressTextBytes);
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), beat.address.begin(), beat.address.begin() + static_cast<long>(len));
    const std::size_t n = std::min(beat.ports.size(), RelayPackets::kMaxListEntries);
    out.push_back(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) PutInt(out, beat.ports[i], 4);
    PutInt(out, beat.clients, 4);
    PutInt(out, beat.streams, 4);
    PutInt(out, beat.load, 4);
    PutInt(out, beat.sequence, 8);
    const auto mac = Mac(key, out);
    out.insert(out.end(), mac.begin(), mac.end());
    RelayPackets::AppendTrailer(out, RelayPacketType::RelayHeartBeatToMaster, kRelayByte);
    return out;
}

std::optional<RelayFleetPackets::Heartbeat> RelayFleetPackets::ParseHeartbeat(std::span<const std::uint8_t> datagram,
                                                                              std::span<const std::uint8_t> key,
                                                                              bool& macValid) {
    macValid = false;
    const auto body = Body(datagram, RelayPacketType::RelayHeartBeatToMaster);
    if (!body) return std::nullopt;
    Reader r(*body);
    Heartbeat beat;
    beat.configId = static_cast<std::int32_t>(r.Int(4));
    const std::size_t len = static_cast<std::size_t>(r.Int(1));
    if (len > RelayPackets::kMaxAddressTextBytes) return std::nullopt;
    const auto text = r.Bytes(len);
    beat.address.assign(text.begin(), text.end());
    const std::size_t n = static_cast<std::size_t>(r.Int(1));
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        const std::uint64_t port = r.Int(4);
        if (port > 65535) return std::nullopt;
        beat.ports.push_back(static_cast<std::uint16_t>(port));
    }
    beat.clients = static_cast<std::uint32_t>(r.Int(4));
    beat.streams = static_cast<std::uint32_t>(r.Int(4));
    beat.load = static_cast<std::uint32_t>(r.Int(4));
    beat.sequence = r.Int(8);
    const std::size_t signedPart = r.pos();
    const auto mac = r.Bytes(kMacSize);
    if (!r.AtEnd()) return std::nullopt;
    if (!key.empty()) {
        const auto expected = Mac(key, body->first(signedPart));
        // Compared in full whatever differs first: no timing hint.
        std::uint8_t diff = 0;
        for (std::size_t i = 0; i < kMacSize; ++i) diff |= static_cast<std::uint8_t>(expected[i] ^ mac[i]);
        macValid = diff == 0;
    }
    return beat;
}

std::vector<std::uint8_t> RelayFleetPackets::BuildMetricsRequest(std::uint32_t token) {
    std::vector<std::uint8_t> out(kMetricsPacketSize - RelayPackets::kTrailerSize, 0);
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(token >> (8 * i));
    RelayPackets::AppendTrailer(out, RelayPacketType::RequestLiveRelayMetrics);
    return out;
}

std::optional<std::uint32_t> RelayFleetPackets::ParseMetricsRequest(std::span<const std::uint8_t> datagram) noexcept {
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (!trailer || trailer->type != RelayPacketType::RequestLiveRelayMetrics || datagram.size() < kMetricsPacketSize)
        return std::nullopt;
    return static_cast<std::uint32_t>(datagram[0] | (datagram[1] << 8) | (datagram[2] << 16) |
                                      (static_cast<std::uint32_t>(datagram[3]) << 24));
}

std::vector<std::uint8_t> RelayFleetPackets::BuildMetrics(const Metrics& m) {
    std::vector<std::uint8_t> out;
    PutInt(out, m.token, 4);
    out.push_back(static_cast<std::uint8_t>(m.role));
    PutInt(out, static_cast<std::uint32_t>(m.configId), 4);
    PutInt(out, m.relaysListed, 4);
    PutInt(out, m.clients, 4);
    PutInt(out, m.streams, 4);
    PutInt(out, m.upstream, 4);
    PutInt(out, m.received, 8);
    PutInt(out, m.forwarded, 8);
    PutInt(out, m.crossForwarded, 8);
    PutInt(out, m.fromRelays, 8);
    PutInt(out, m.senderDropped, 8);
    RelayPackets::AppendTrailer(out, RelayPacketType::LiveRelayMetricsData, kRelayByte);
    return out;
}

std::optional<RelayFleetPackets::Metrics> RelayFleetPackets::ParseMetrics(std::span<const std::uint8_t> datagram) {
    const auto body = Body(datagram, RelayPacketType::LiveRelayMetricsData);
    if (!body) return std::nullopt;
    Reader r(*body);
    Metrics m;
    m.token = static_cast<std::uint32_t>(r.Int(4));
    const auto role = r.Int(1);
    if (role < 1 || role > 3) return std::nullopt;
    m.role = static_cast<Role>(role);
    m.configId = static_cast<std::int32_t>(r.Int(4));
    m.relaysListed = static_cast<std::uint32_t>(r.Int(4));
    m.clients = static_cast<std::uint32_t>(r.Int(4));
    m.streams = static_cast<std::uint32_t>(r.Int(4));
    m.upstream = static_cast<std::uint32_t>(r.Int(4));
    m.received = r.Int(8);
    m.forwarded = r.Int(8);
    m.crossForwarded = r.Int(8);
    m.fromRelays = r.Int(8);
    m.senderDropped = r.Int(8);
    if (!r.AtEnd()) return std::nullopt;
    return m;
}

}  // namespace Zorvik
