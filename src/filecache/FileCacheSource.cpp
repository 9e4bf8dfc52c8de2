/*
 * Decides where file requests go: to the backend, or to the session host on the local network
 * while the backend is out of reach. MonitorEndpointsLoop makes that choice and stores it with
 * SetEndpoint, and the HTTP_GET methods read it for each request. What it needs to know of
 * sessions and the library comes through callbacks installed in the per-runtime State. It also
 * records which files the active session uses, under a lock of their own.
 */
#include "filecache/FileCacheSource.h"

#include <stdexcept>

#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "foundation/GUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

FileCacheSource::State::State(Engine::Runtime&) {}
FileCacheSource::State::~State() = default;

FileCacheSource::State& FileCacheSource::Current() { return Engine::Runtime::Get().Service<State>(); }

// An empty endpointURL stands for the backend; SourceIsBackend and HTTP_GET test the same
// condition.
std::string FileCacheSource::EndpointURL() {
    State& s = Current();
    return s.endpointURL.empty() ? Server::URL() : s.endpointURL;
}

bool FileCacheSource::SourceIsBackend() { return Current().endpointURL.empty(); }

// URL and authorization are replaced together, and an empty URL clears the authorization, so one
// host's credentials are not kept for the next.
void FileCacheSource::SetEndpoint(const std::string& url, const std::string& peerAuthorization) {
    State& s = Current();
    s.endpointURL = url;
    s.peerAuthorization = url.empty() ? std::string() : peerAuthorization;
}

// The scheme name tells the host which kind of id follows: the session's when spectating,
// otherwise the client's. Any length but 16 bytes throws.
std::string FileCacheSource::PeerAuthorization(bool spectating, std::span<const std::uint8_t> id16) {
    if (id16.size() != 16) throw std::invalid_argument("A client or session id has 16 bytes");
    return std::string(spectating ? "SessionGUID " : "ClientGUID ") + ServerUtils::ToBase64URL(id16);
}

// The stored authorization goes to the peer endpoint alone; a backend request is returned as
// Server::GET made it.
FileCacheSource::RequestPtr FileCacheSource::HTTP_GET(const std::string& path) {
    State& s = Current();
    if (s.endpointURL.empty()) return Server::GET(Server::URL() + path, true);
    auto r = Server::GET(s.endpointURL + path, false);
    r->headers.Set("Authorization", s.peerAuthorization);
    return r;
}

// Sets the request's own timeout to 0; the fetch pipeline has a read timeout for chunk downloads,
// 10 seconds without a byte.
FileCacheSource::RequestPtr FileCacheSource::HTTP_GET_Streamed(const std::string& path) {
    auto r = HTTP_GET(path);
    r->timeout = 0;
    Server::SetAccept(*r, "application/octet-stream");
    return r;
}

// activeSessionID marks a source as present: one without it clears all the session callbacks,
// whatever else it holds.
void FileCacheSource::SetSessionSource(SessionSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the state up only: the object layer may go while its runtime is torn down.
    if (!source.activeSessionID) {
        if (State* s = runtime->FindService<State>()) s->session = {};
        return;
    }
    runtime->Service<State>().session = std::move(source);
}

void FileCacheSource::SetLibrarySource(LibrarySource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the state up only: the library may go while its runtime is torn down.
    if (!source.freeSpaceBytes) {
        if (State* s = runtime->FindService<State>()) s->library = {};
        return;
    }
    runtime->Service<State>().library = std::move(source);
}

// Points into State, so use it at once and do not keep it: SetLibrarySource changes the object
// behind it. Null without a runtime, a State or a freeSpaceBytes callback.
const FileCacheSource::LibrarySource* FileCacheSource::Library() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    State* s = runtime ? runtime->FindService<State>() : nullptr;
    return s && s->library.freeSpaceBytes ? &s->library : nullptr;
}

void FileCacheSource::UseForSession(const std::string& fileID) {
    State& s = Current();
    // The callback runs before the lock is taken, so it cannot block or re-enter sessionFilesLock.
    const std::optional<GuidData> active = s.session.activeSessionID ? s.session.activeSessionID() : std::nullopt;
    if (!active) return;
    const GuidData id = *active;
    std::lock_guard lock(s.sessionFilesLock);
    // Files of one session are kept at a time; the first file of another session empties the set.
    if (s.sessionFilesOf != id) {
        s.sessionFilesOf = id;
        s.sessionFiles.clear();
    }
    // Once the set is full, further ids are silently left out, and UsedForSession answers false
    // for them.
    if (s.sessionFiles.size() < kMaxSessionFiles) s.sessionFiles.insert(fileID);
}

bool FileCacheSource::UsedForSession(const std::string& fileID, const GuidData& sessionID) {
    State& s = Current();
    std::lock_guard lock(s.sessionFilesLock);
    return s.sessionFilesOf == sessionID && s.sessionFiles.count(fileID) > 0;
}

namespace {

// The current session's host, when this client is not it (or spectates).
std::optional<FileCacheSource::SessionSource::Host> PeerHost(const FileCacheSource::State& s) {
    return s.session.peerHost ? s.session.peerHost() : std::nullopt;
}

std::optional<GuidData> CurrentHostID(const FileCacheSource::State& s) {
    return s.session.currentHostID ? s.session.currentHostID() : std::nullopt;
}

// Calls the authorization callback unchecked, so it needs a source that has one; the loop gets
// here only after that source has named a host.
std::string PeerAuthorizationNow(const FileCacheSource::State& s) {
    const auto [spectating, bytes] = s.session.authorization();
    return FileCacheSource::PeerAuthorization(spectating, bytes);
}

// Peers are found on the local network only, so LAN mode runs while the
// backend is out of reach, on the host and on its members alike.
void SetLanModeForPeers(FileCacheSource::State& s, bool on) {
    // lanModeForPeers remembers that LAN mode was switched on here. If it was already on, the flag
    // stays false, so the later call with false returns at once and leaves the mode as it was.
    if (on == s.lanModeForPeers || !s.session.lanModeEnabled) return;
    if (on && s.session.lanModeEnabled()) return;  // someone else's: leave it
    s.lanModeForPeers = on;
    s.session.setLanModeEnabled(on);
}

}  // namespace

// Each round starts by asking whether the backend is online. If not, it looks for the host, and
// with a peer endpoint set it stays there for about 10 seconds before looking again. A lookup that
// finds nothing keeps the earlier endpoint, which is cleared once the backend is back.
Engine::Coroutine FileCacheSource::MonitorEndpointsLoop() {
    State& s = Current();
    // Kept for the whole loop: the lookup writes the endpoint it finds here.
    const auto found = std::make_shared<std::optional<std::string>>();
    std::optional<GuidData> noted;
    for (;;) {
        if (ServerStatus::Online()) {
            SetEndpoint("", "");
            SetLanModeForPeers(s, false);
            co_await Engine::WaitForSecondsRealtime(1);
            continue;
        }
        SetLanModeForPeers(s, true);
        // Both are emptied each round, so that an earlier host or address is not taken for this
        // round's answer.
        noted.reset();
        found->reset();
        const std::optional<SessionSource::Host> host = PeerHost(s);
        GUID* hostID = host ? host->id : nullptr;
        if (hostID) {
            // A copy of the id's value, to be compared below with the host of that moment.
            noted = hostID->GetValues();
            Engine::Debug::Log("Host is client GUID " + hostID->ToString());
            // Named first: g++ 12 destroys a lambda inside a co_await expression twice.
            Engine::Coroutine lookup = host->lookup([found](std::string e) { *found = std::move(e); });
            co_await std::move(lookup);
            if (found->has_value()) {
                const std::string source = "http://" + **found;
                SetEndpoint(source, PeerAuthorizationNow(s));
                Engine::Debug::Log("Connecting to " + source + " for client GUID " + hostID->ToString());
            }
            co_await Engine::WaitForSecondsRealtime(2);
        }
        // Still no peer: try again after a second, or three in all when a host was known but its
        // lookup failed.
        if (SourceIsBackend()) {
            co_await Engine::WaitForSecondsRealtime(1);
            continue;
        }
        const double deadline = Engine::Time::unscaledTime() + 10;
        co_await Engine::WaitForSecondsRealtime(1);
        while (!ServerStatus::Online() && Engine::Time::unscaledTime() < deadline) {
            const auto current = CurrentHostID(s);
            // A new host ends the wait early, since the endpoint belongs to the old one. Having no
            // current host does not; if none was noted this round, any host that appears does.
            if (current && current != noted) break;
            co_await Engine::WaitForSecondsRealtime(1);
        }
    }
}

}  // namespace Zorvik
