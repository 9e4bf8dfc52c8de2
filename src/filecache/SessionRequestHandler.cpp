#include "filecache/SessionRequestHandler.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/net/UdpEndpoint.h"

namespace Zorvik {

namespace {

constexpr std::string_view kClientScheme = "ClientGUID";
constexpr std::string_view kSessionScheme = "SessionGUID";

std::string LanAddressOf(const ClientGUID* client) {
    if (!client) return {};
    const auto endpoint = RelayNode::GetEndPointForLanClientGUID(client->GetValues());
    if (!endpoint || endpoint->Family() != AF_INET) return {};
    in_addr raw{};
    raw.s_addr = htonl(endpoint->IPv4Address());
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &raw, text, sizeof text) ? std::string(text) : std::string();
}

GuidData IdFromText(std::string_view text) {
    const std::vector<std::uint8_t> bytes = ServerUtils::FromBase64URL(text);
    if (bytes.size() != 16) throw std::invalid_argument("An Authorization id must have 16 bytes");
    GuidData id;
    for (int i = 0; i < 8; ++i) {
        id.v1 = (id.v1 << 8) | bytes[static_cast<std::size_t>(i)];
        id.v2 = (id.v2 << 8) | bytes[static_cast<std::size_t>(8 + i)];
    }
    return id;
}

bool HeardFrom(const std::vector<SessionRequestHandler::Peer>& peers, const std::string& address) {
    if (address.empty()) return false;
    return std::any_of(peers.begin(), peers.end(), [&](const auto& p) { return p.address == address; });
}

}  // namespace

SessionRequestHandler::Peers SessionRequestHandler::ReadSession() {
    Peers peers;
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !session->info.m_sessionID) return peers;
    peers.hasSession = true;
    peers.sessionID = session->info.m_sessionID->GetValues();
    peers.openSpectate = session->IsOpenSpectate();
    for (const auto& m : session->info.m_members)
        if (m.m_clientID) peers.members.push_back({m.m_clientID->GetValues(), LanAddressOf(m.m_clientID)});
    for (const auto& [id, s] : session->m_SpectateMembers)
        if (s.m_clientID) peers.spectators.push_back({id, LanAddressOf(s.m_clientID)});
    return peers;
}

void SessionRequestHandler::Refresh() { SetPeers(ReadSession()); }

void SessionRequestHandler::SetPeers(Peers peers) {
    std::lock_guard lock(m_lock);
    m_peers = std::move(peers);
}

SessionRequestHandler::Peers SessionRequestHandler::peers() const {
    std::lock_guard lock(m_lock);
    return m_peers;
}

bool SessionRequestHandler::Authorized(const HttpRequest& request, const Responder& responder) {
    const auto header = request.headers.Get("Authorization");
    const auto refuse = [&](const char* warning) {
        Engine::Debug::LogWarning(warning);
        Unauthorized(responder);
        return false;
    };
    if (!header) return refuse("HTTP request without Authorization");
    const std::string_view value = *header;
    const Peers now = peers();
    if (value.starts_with(kClientScheme)) {
        const GuidData id = IdFromText(value.substr(kClientScheme.size() + 1));
        const auto member = std::find_if(now.members.begin(), now.members.end(),
                                         [&](const Peer& p) { return p.clientID == id; });
        if (now.hasSession && member != now.members.end() && !member->address.empty() &&
            member->address == request.remoteAddress)
            return true;
        return refuse("HTTP request by non-peer");
    }
    if (value.starts_with(kSessionScheme)) {
        const GuidData id = IdFromText(value.substr(kSessionScheme.size() + 1));
        if (now.hasSession && id == now.sessionID &&
            (now.openSpectate || HeardFrom(now.spectators, request.remoteAddress) ||
             HeardFrom(now.members, request.remoteAddress)))
            return true;
        return refuse("HTTP request from wrong session");
    }
    return refuse("HTTP request without Authorization");
}

std::string SessionRequestHandler::QueryOf(const HttpRequest& request) {
    const auto q = request.uri.find('?');
    if (q == std::string::npos) return {};
    const auto end = request.uri.find('#', q);
    return request.uri.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

std::optional<FileData> SessionRequestHandler::SessionFileOf(const HttpRequest& request,
                                                            const std::regex& pathPattern) const {
    std::smatch path;
    if (!std::regex_search(request.path, path, pathPattern)) return std::nullopt;
    const std::string fileID = path[1];
    if (!FileCache::UsedForSession(fileID, peers().sessionID)) return std::nullopt;
    return FileCache::GetFileData(fileID);
}

}  // namespace Zorvik
