/*
 * Decides whether an HTTP caller belongs to the active session and finds the session file it asks
 * for. Each frame Refresh copies the session into a snapshot, and Authorized and SessionFileOf
 * work from copies of it on the server's threads. One mutex guards the snapshot, the saved time
 * and the refusal counts. It is not recursive, so methods that take it must not call each other
 * while holding it.
 */
#include "filecache/SessionRequestHandler.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

constexpr std::string_view kClientScheme = "ClientGUID";
constexpr std::string_view kSessionScheme = "SessionGUID";
// The key of the callers past the cap (no address reads so).
const std::string kOtherCallers = "*";

// Fills the two halves with the most significant byte first: if the first eight bytes are six
// zeros, 01 and 02, v1 becomes 0x0102. The length test must come first, since the loop indexes all
// 16 bytes.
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

// A peer never heard from has an empty address, which would otherwise match a request whose own
// address is empty.
bool HeardFrom(const std::vector<SessionRequestHandler::Peer>& peers, const std::string& address) {
    if (address.empty()) return false;
    return std::any_of(peers.begin(), peers.end(), [&](const auto& p) { return p.address == address; });
}

// Kept as a service of the runtime, so the installed source belongs to that runtime and not to the
// whole process.
struct SessionReading {
    explicit SessionReading(Engine::Runtime&) {}
    SessionRequestHandler::SessionSource source;
};

}  // namespace

RepeatedLines SessionRequestHandler::RefusalLines() {
    return RepeatedLines(
        std::chrono::duration_cast<RepeatedLines::Clock::duration>(std::chrono::duration<double>(kRefusalInterval_s)),
        kMaxRefusalCallers, kOtherCallers, [](const std::string& caller, const std::string&, std::uint64_t more) {
            // The shared key is replaced by words, and so is the empty key, which stands for
            // requests that carried no address.
            const std::string from = caller == kOtherCallers ? std::string("other addresses")
                                     : caller.empty()        ? std::string("an unknown address")
                                                             : caller;
            return "HTTP requests refused: " + std::to_string(more) + " more from " + from + " in the last " +
                   std::to_string(int(kRefusalInterval_s)) + " s";
        });
}

void SessionRequestHandler::SetSessionSource(SessionSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the slot up only: the object layer may go while its runtime is torn down.
    if (!source) {
        if (auto* reading = runtime->FindService<SessionReading>()) reading->source = nullptr;
        return;
    }
    runtime->Service<SessionReading>().source = std::move(source);
}

SessionRequestHandler::Peers SessionRequestHandler::ReadSession() {
    const SessionSource& source = Engine::Runtime::Get().Service<SessionReading>().source;
    // The default Peers has hasSession false, so with no source installed Authorized refuses every
    // caller.
    return source ? source() : Peers{};
}

void SessionRequestHandler::Refresh() {
    // Must run before the lock below is taken, because SetPeers locks the same mutex. It also
    // keeps the session source from being called under the lock.
    SetPeers(ReadSession());
    std::lock_guard lock(m_lock);
    m_now_s = Engine::Time::unscaledTime();
    m_refusals.Count(RepeatedLines::At(m_now_s));
}

void SessionRequestHandler::LogRefusal(const char* warning, const std::string& address) {
    std::lock_guard lock(m_lock);
    m_refusals.Log(address, false, warning, RepeatedLines::At(m_now_s));
}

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
        LogRefusal(warning, request.remoteAddress);
        Unauthorized(responder);
        return false;
    };
    if (!header) return refuse("HTTP request without Authorization");
    const std::string_view value = *header;
    // One copy serves the whole check, so the session cannot change between its tests, and the
    // lock is free again when refuse logs.
    const Peers now = peers();
    if (value.starts_with(kClientScheme)) {
        // The scheme has 10 characters and one separator follows, so the id text starts at index
        // 11. Decoding may throw, so callers must be ready for an exception as well as false.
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
        // The session id must match in every case; openSpectate only waives the address test.
        // Members pass here too, not just spectators.
        if (now.hasSession && id == now.sessionID &&
            (now.openSpectate || HeardFrom(now.spectators, request.remoteAddress) ||
             HeardFrom(now.members, request.remoteAddress)))
            return true;
        return refuse("HTTP request from wrong session");
    }
    return refuse("HTTP request without Authorization");
}

// For "/f?a=1#x" the '?' is at 2 and the '#' at 6, so three characters from index 3 are returned:
// "a=1". Without a '?' the result is empty.
std::string SessionRequestHandler::QueryOf(const HttpRequest& request) {
    const auto q = request.uri.find('?');
    if (q == std::string::npos) return {};
    const auto end = request.uri.find('#', q);
    return request.uri.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

std::optional<FileData> SessionRequestHandler::SessionFileOf(const HttpRequest& request,
                                                            const std::regex& pathPattern) const {
    std::smatch path;
    // The search accepts a match anywhere in the path, so the pattern must carry its own anchors
    // and have the id as its first group.
    if (!std::regex_search(request.path, path, pathPattern)) return std::nullopt;
    const std::string fileID = path[1];
    // This takes its own snapshot, so the session may have changed since an earlier Authorized
    // call.
    if (!FileCache::UsedForSession(fileID, peers().sessionID)) return std::nullopt;
    return FileCache::GetFileData(fileID);
}

}  // namespace Zorvik
