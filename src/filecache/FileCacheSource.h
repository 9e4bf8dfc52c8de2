#pragma once
// Where the file cache downloads from: the backend, or a session host's
// in-app server while the backend is out of reach, with the authorisation
// its requests carry; the sources the layers above install (the session's
// and the content library's); and the files this client used in its active
// session, the only ones its in-app server hands to the session's peers.
// Reached through the FileCache facade.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "filecache/FileCacheFiles.h"
#include "filecache/FileCacheTypes.h"
#include "foundation/GuidData.h"
#include "library/records/GroupUploadParams.h"
#include "library/records/PostUploadAction.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GUID;
class LibraryFile;

class FileCacheSource : public FileCacheTypes {
public:
    // The session layer's part of the download source, above this layer: its
    // object layer installs it while it is registered. Without it there is
    // no session, no peer to fetch from and no LAN mode to switch.
    struct SessionSource {
        // A session host to fetch from, and the look-up of its in-app server.
        struct Host {
            GUID* id = nullptr;
            std::function<Engine::Coroutine(std::function<void(std::string endpoint)> found)> lookup;
        };
        // The active session's id, when it has one.
        std::function<std::optional<GuidData>()> activeSessionID;
        // The current session's host when this client is not it (or spectates).
        std::function<std::optional<Host>()> peerHost;
        std::function<std::optional<GuidData>()> currentHostID;
        // What this client names itself by at a host: whether it spectates,
        // and the 16 bytes of the session's id (spectating) or of its own.
        std::function<std::pair<bool, std::array<std::uint8_t, 16>>()> authorization;
        // The realtime transport's LAN mode.
        std::function<bool()> lanModeEnabled;
        std::function<void(bool on)> setLanModeEnabled;
    };
    static void SetSessionSource(SessionSource source);

    // The content library's part of uploads, above this layer: the library
    // installs it while it is registered. Uploads wait while there is none.
    struct LibrarySource {
        std::function<std::int64_t()> freeSpaceBytes;
        // A notification by message id.
        std::function<void(const std::string& id)> showNotification;
        // The after-upload action; raises std::invalid_argument for an unknown one.
        std::function<void(PostUploadAction action, const std::string& fileID,
                           const std::optional<GroupUploadParams>& parameters)>
            onPostUpload;
        // Whether the library lists any file, and its record of a file id (none: not listed).
        std::function<bool()> hasFiles;
        std::function<std::shared_ptr<LibraryFile>(const std::string& fileID)> fileByID;
    };
    static void SetLibrarySource(LibrarySource source);
    // The installed library source of this runtime; null while no content library exists.
    static const LibrarySource* Library();

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        // Empty while the source is the backend base URL. A peer source (a
        // session host's in-app server) sets it together with the
        // authorisation value its requests carry.
        std::string endpointURL;
        std::string peerAuthorization;
        // LAN mode switched on here while the backend is out of reach.
        bool lanModeForPeers = false;
        std::mutex sessionFilesLock;
        std::optional<GuidData> sessionFilesOf;
        std::set<std::string> sessionFiles;
        SessionSource session;
        LibrarySource library;
    };

    static std::string EndpointURL();
    static bool SourceIsBackend();
    // A peer source and the authorisation its requests carry; an empty url
    // returns to the backend.
    static void SetEndpoint(const std::string& url, const std::string& peerAuthorization);
    // The value a peer source's requests carry: "ClientGUID " + the URL-safe
    // Base64 of this client's 16-byte id, or "SessionGUID " + that of the
    // session's id while spectating.
    static std::string PeerAuthorization(bool spectating, std::span<const std::uint8_t> id16);
    // Notes that the active session uses the file (main thread); loads and
    // saves note theirs. A new session id starts an empty list.
    static void UseForSession(const std::string& fileID);
    // Whether the file was used in the session with this id (any thread).
    static bool UsedForSession(const std::string& fileID, const GuidData& sessionID);
    // The session's list stops growing here; it holds ids the host chose.
    static constexpr std::size_t kMaxSessionFiles = 4 * FileCacheFiles::MAX_FILES;
    // GET of source + path, not yet sent.
    static RequestPtr HTTP_GET(const std::string& path);
    static RequestPtr HTTP_GET_Streamed(const std::string& path);

    // Follows the backend's reach: back to it while online, else to the
    // current session's host, with LAN mode on meanwhile.
    static Engine::Coroutine MonitorEndpointsLoop();

    static State& Current();
};

}  // namespace Zorvik
