#pragma once
// A route of the in-app HTTP server that only members (and spectators) of
// this client's active session may use, while the backend is out of reach.
//
// The "Authorization" value names the caller by its client id ("ClientGUID "
// + URL-safe Base64 of the 16 bytes) or, for a spectator, by the session id
// ("SessionGUID " + the same). Both ids are public: every member's client id
// is in the announced session record and the session id is announced too.
// So the caller's word alone proves nothing; it is taken only together with
// the address the request comes from, which must be the local-network
// address that client (or a member or admitted spectator, for the session
// form) was last heard from. A spectator's session id alone is enough only
// while the session is open to any spectator, as it then is to anyone.
//
// Refusals are logged per caller address, as the in-app server logs its own
// repeated lines: the first of an interval (kRefusalInterval_s) as it comes,
// the others counted and logged as one line with their count once the
// interval is over, so that a flood of refused requests cannot use up the
// log's budget for the run. At most kMaxRefusalCallers addresses are kept
// apart; the rest share one count.
//
// Requests are served on the server's threads, which must not read the
// session layer: the main thread copies what the check needs into a
// snapshot each frame, under a lock. The session layer sits above this one:
// its object layer installs the reading of the active session when it wakes
// (SetSessionSource); without it there is no session.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "backend/HttpRequestHandler.h"
#include "backend/RepeatedLines.h"
#include "filecache/FileData.h"
#include "foundation/GuidData.h"

namespace Zorvik {

class SessionRequestHandler : public HttpRequestHandler {
public:
    using HttpRequestHandler::HttpRequestHandler;

    static constexpr double kRefusalInterval_s = 60;
    // Caps the callers whose refusals are counted apart.
    static constexpr std::size_t kMaxRefusalCallers = 32;

    struct Peer {
        GuidData clientID;
        std::string address;  // dotted IPv4, empty when never heard on the LAN
    };
    // What the check reads of the active session.
    struct Peers {
        bool hasSession = false;
        GuidData sessionID;
        bool openSpectate = false;
        std::vector<Peer> members;
        std::vector<Peer> spectators;  // admitted by permission
    };

    // Main thread: the active session as the check sees it.
    static Peers ReadSession();
    using SessionSource = std::function<Peers()>;
    static void SetSessionSource(SessionSource source);
    // Main thread: takes a fresh snapshot and logs the counts of refusal
    // intervals that are over (also done every frame).
    void Refresh();
    // Replaces the snapshot (the main thread's copy, or a test's).
    void SetPeers(Peers peers);
    Peers peers() const;

    // True when the caller may be served; otherwise it has already answered
    // 401. A value whose id text does not decode to 16 bytes throws.
    bool Authorized(const HttpRequest& request, const Responder& responder);

    // The request's query string (after '?', without any fragment).
    static std::string QueryOf(const HttpRequest& request);

    // The metadata of the file whose id the path's first group names, when
    // this session uses it; none otherwise (the caller answers 404).
    std::optional<FileData> SessionFileOf(const HttpRequest& request, const std::regex& pathPattern) const;

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    // Logs a refusal of the caller at address, or counts it.
    void LogRefusal(const char* warning, const std::string& address);

    mutable std::mutex m_lock;
    Peers m_peers;
    // The main thread's clock at its last snapshot: the server's threads
    // read no clock of their own.
    double m_now_s = 0;
    static RepeatedLines RefusalLines();
    RepeatedLines m_refusals = RefusalLines();  // by caller address
};

}  // namespace Zorvik
