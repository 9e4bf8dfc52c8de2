#pragma once
// The session recorder: records the relay traffic of the active session's
// recordable streams, as this client sends and receives it, into a recording
// file (RECORDING.md) with fresh ids, the members' accounts and the sender
// keys of the members; and the reader of such files. Main thread, except the
// storing of a group photo on the slow worker.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/EventArgs.h"
#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/RecordingRecords.h"
#include "net/transport/RelayPacketTap.h"

namespace Engine {
class Runtime;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class GUID;
class LocalFile;
class LibraryFile;
class FileCacheStream;
class NetSession;
class SessionGUID;
namespace Wire::NetSession {
struct Info;
}

class RelayRecord : public Singleton<RelayRecord> {
public:
    // ---- The recording file (byte layout and caps: RECORDING.md) ----------
    // Written into every header; files of a higher _version are not read.
    static constexpr std::int32_t HeaderCurrentVersion = 4;
    static constexpr std::int32_t HeaderCurrentVersionCompatible = 5;
    // _versionCompatible from which recordings carry their avatars' definitions.
    static constexpr std::int32_t HeaderVersionMinimum_EmbeddedAvatar = 4;
    // _versionCompatible from which trailer keys are 16-byte AES-GCM keys.
    static constexpr std::int32_t HeaderVersionMinimum_NewCrypto = 5;
    // The header block: the header record, then zeros.
    static constexpr std::size_t HEADER_BUFFER_SIZE = 512;
    // The JSON list of the header holds at least this many bytes.
    static constexpr std::size_t kMinHeaderJSONBlob_bytes = 129;
    // Caps on what a recording file (outside input: recordings are shared)
    // can make a reader hold, as the typed-value reader caps its lists and
    // strings.
    static constexpr std::uint32_t kMaxTrailerCount = 0x4000;
    static constexpr std::uint32_t kMaxTrailerString_bytes = 0x4000;
    // A packet record holds one relay datagram: no more than the relay
    // client's receive slot, the largest datagram UDP carries.
    static constexpr std::int64_t kMaxPacket_bytes = 65536;
    static constexpr std::size_t kPacketRecordHead_bytes = 16;  // ticks, N
    static constexpr std::size_t kTrailerKey_bytes = 16;        // AES-GCM
    static constexpr std::size_t kTrailerLegacyKey_bytes = 32;

    class GUIDRemappingFileStream;
    struct ReplayFile;

    // A recording file that does not read; what() says where.
    class FileFormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The trailer: the accounts and content files met while recording, and
    // every client's sender keys under the client's recording id.
    struct TrailerKey {
        std::int32_t keyID = 0;
        std::vector<std::uint8_t> key;  // 16 bytes, 32 below HeaderVersionMinimum_NewCrypto
        friend bool operator==(const TrailerKey&, const TrailerKey&) = default;
    };
    struct TrailerClient {
        GuidData clientID;
        std::vector<TrailerKey> keys;
        friend bool operator==(const TrailerClient&, const TrailerClient&) = default;
    };
    struct ReplayTrailer {
        std::vector<std::string> accountIDs;
        std::vector<std::string> fileIDs;
        std::vector<TrailerClient> clients;
        friend bool operator==(const ReplayTrailer&, const ReplayTrailer&) = default;
    };
    // Where the session block and the preview lie, views into the file.
    struct ReplayLayout {
        std::span<const std::uint8_t> sessionBlock;
        std::span<const std::uint8_t> preview;
        std::size_t packetDataStart = 0;  // D
    };
    // One packet record; bytes is a view into the file.
    struct PacketRecord {
        std::int64_t ticks = 0;
        std::span<const std::uint8_t> bytes;
    };
    // A whole recording as ReadRecording finds it.
    struct ReplayContents {
        Wire::RelayRecord::ReplayHeader header;
        ReplayLayout layout;
        ReplayTrailer trailer;
        std::vector<PacketRecord> packets;
    };

    // The readers. Each checks every length and count against the bytes
    // left and against the caps above before it allocates, and throws
    // FileFormatError for a file that does not read. The ids of the header
    // and the session block are interned as they are read: a caller that
    // does not keep them reads inside a GUID::Tentative scope.
    //
    // The header record from the start of the file; it must end inside the
    // header block and be of the header record's type.
    static Wire::RelayRecord::ReplayHeader ReadHeader(std::span<const std::uint8_t> file);
    // FileFormatError when the header's _version is above HeaderCurrentVersion.
    static void CheckVersion(const Wire::RelayRecord::ReplayHeader& header);
    // S and the session block, P and the preview, from offset 512 on.
    static ReplayLayout ReadLayout(std::span<const std::uint8_t> file);
    // The session block as the session record it holds.
    static void ReadSessionInfo(std::span<const std::uint8_t> sessionBlock, Wire::NetSession::Info& info);
    // The trailer at the header's E; key sizes by its _versionCompatible.
    static ReplayTrailer ReadTrailer(std::span<const std::uint8_t> file, const Wire::RelayRecord::ReplayHeader& header);
    // The packet record at the cursor (it moves past the record).
    static PacketRecord ReadPacketRecord(ByteCursor& cursor);
    // The header's m_totalPackets records from D, all before E.
    static std::vector<PacketRecord> ReadPackets(std::span<const std::uint8_t> file, std::size_t packetDataStart,
                                                 const Wire::RelayRecord::ReplayHeader& header);
    // All of it, in the player's order: header, version, layout, session
    // record, trailer, packets (checked, and kept when asked).
    static ReplayContents ReadRecording(std::span<const std::uint8_t> file, bool keepPackets = true);

    // The recording's length in ticks (the header's m_recordingEndTime), or
    // 0 for an empty name, a file that does not read whole (logged as an
    // error) or a _version above HeaderCurrentVersion.
    static std::int64_t GetReplayLength(std::string_view fileName);
    static std::int64_t GetReplayLength(std::span<const std::uint8_t> bytes);
    // The preview picture (empty when P is 0), or none for an empty name,
    // no bytes, or a file that does not read whole (logged as a warning).
    static std::optional<std::vector<std::uint8_t>> GetGroupieImage(std::string_view fileName);
    static std::optional<std::vector<std::uint8_t>> GetGroupieImage(std::span<const std::uint8_t> bytes);
    // The header's JSON description. It names the recording's session only:
    // the file is uploaded and may be published, and every binary copy of
    // the live session id in it is remapped, so its text leaves it out too.
    static std::string GetCurrentHeaderJSON(const GUID& recordingSession);

    // Sent on the bus when a recording's file exists and holds its start
    // block; OnRecordingEnded at the end of every EndRecording.
    struct OnRecordingStarted : SessionRecorder::RecordingStarted {
        using Base = SessionRecorder::RecordingStarted;
    };
    struct OnRecordingEnded : EventArgs {};

    // How long the recording task waits for a group photo being stored
    // before it goes on without a preview picture.
    static constexpr double kGroupieWait_s = 10.0;
    // The recording's start lies this far after the countdown begins.
    static constexpr double kCountdown_s = 5.0;
    // The quota check keeps this many bytes of the library free.
    static constexpr std::int64_t kQuotaReserve_bytes = 1024;

    // The runtime's recorder state (the recorder's process-wide fields); the
    // relay client's tap while it exists. Publishes whether a recording is
    // played or made, for the reports; while it exists the sessions ask it
    // (SessionRecorder).
    struct State final : RelayPacketTap {
        explicit State(Engine::Runtime&);
        ~State() override;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        void AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) override;
        void AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t keyID) override;
        bool IsPlayingRecording() const override;

        // The playback on the recorder's object while it exists.
        class RelaySessionPlayback* playback = nullptr;
        bool making = false;
        bool cancelRecording = false;
        bool autoStop = true;
        // The live session being recorded: the recording ends when the
        // active session, having been this one, is another or none (the
        // user left it or went elsewhere).
        SessionGUID* recordedSession = nullptr;
        bool recordedSessionWasActive = false;
        // The recording in progress (from the start of the task on).
        std::unique_ptr<ReplayFile> m_currentRecording;
        // Counts recordings begun, so that a task learns its recording ended.
        std::uint64_t generation = 0;
        std::string PreviewPictureFileId;
        bool gotGroupie = false;
        std::optional<std::vector<std::uint8_t>> groupieImagebuffer;
        // The recordable streams by value, each with its identifier (whose
        // session prefix is compared); rebuilt when ids change value.
        std::vector<GUID*> recordableStreams;
        std::unordered_map<GuidData, GUID*, GuidDataComparer, GuidDataComparer> recordable;
        // Keys offered while recording by clients not yet members of the
        // recording: they go into the file once the client is seen, else
        // never.
        std::unordered_map<GuidData, std::map<std::int32_t, std::vector<std::uint8_t>>, GuidDataComparer,
                           GuidDataComparer>
            offeredKeys;
        // Subscribed to the id registry's change notice while it exists.
        void RebuildRecordable();
        void AddRecordable(const GuidData& stream);
        // The client is a member of the recording: its held keys go in.
        void MarkSeen(const GuidData& client);
        // The library's space ran out: the recording stops on the next frame.
        bool m_quotaReached = false;
        // The status text while recording ("Packets [ n ]  FileSize = [ b ]").
        std::string m_recordedMessage;
    };

    // The recorder component, placed by the boot's templates. The recording
    // task runs on it; everything else is per-runtime state reached through
    // the static calls.
    std::shared_ptr<Engine::Asset> SelfieRenderTexture;

    // True exactly while a playback exists on the recorder's object.
    static bool IsPlayingRecording();
    static bool IsMakingRecording();
    static bool IsPlayingRecordingWithEmbeddedAvatars();
    // The client version of the recording being played back; none when nothing plays.
    static std::optional<std::string> CurrentPlaybackClientVersion();
    // Set when the countdown of a recording was cancelled.
    static bool cancelRecording();
    // Marks the recording in progress cancelled (its countdown ends without a file).
    static void MarkRecordingCancelled();
    static bool AutoStopRecordingOnCloudStorageLimit();
    static void SetAutoStopRecordingOnCloudStorageLimit(bool on);
    static ReplayFile* currentRecording();
    static DateTime RecordingStartTime();
    static std::string PreviewPictureFileId();

    // ---- Playback (RelaySessionPlayback) ----------------------------------
    using PlaybackCallback = std::function<void()>;
    // A local recording file; its bytes are read whole, then played.
    static void PlayRecordingFile(const std::string& fileName, PlaybackCallback completion = {});
    // Bytes of a recording (a stream read into memory).
    static void PlayFromStream(const std::string& fileID, std::vector<std::uint8_t> data, std::string message = {},
                               PlaybackCallback completion = {}, std::string postPlaybackExperience = {},
                               PlaybackCallback preSwitch = {});
    static void PlayStream(std::vector<std::uint8_t> data, std::string message = {});
    // A file of the file cache, read as its chunks arrive. When the file's
    // record cannot be had the playback ends and the user is told
    // (kStreamFailedText).
    static void PlayStream(std::unique_ptr<FileCacheStream> stream, std::string message = {});
    static constexpr const char* kStreamFailedText = "This recording could not be loaded. Please try again later.";
    // A file of the content library, or else of the file cache, by id: the
    // files its metadata names ("zk_prefetch") are fetched first, its
    // avatars ("zk_avatars") prefetched with the next load and its later
    // experiences ("zk_destinations") fetched as the playback reaches them.
    static void PlayFileID(const std::string& fileID);
    // Tasks on the recorder. A packaged recording ("jar..." names a file of
    // the app's streaming assets) loaded whole, played, and waited for.
    Engine::Coroutine PlayRecordingFromJar(std::string fileName, PlaybackCallback completion,
                                           PlaybackCallback preSwitch);
    // Fetches the files into the cache, then runs the completion.
    Engine::Coroutine PrefetchFiles(std::vector<std::string> fileIDs, PlaybackCallback completion);
    // Plays the library file from the file cache, then fetches its
    // destinations' packages at their times.
    Engine::Coroutine PrepExperienceThenPlayFile(std::shared_ptr<LibraryFile> file);
    // The streaming-assets path a "jar" file name names.
    static std::string JarAssetPath(const std::string& fileName);
    // Stops the playback: with halt at once (the caller leaves the recorded
    // session), without through its end.
    static void StopPlayback(bool halt);
    static void Pause(bool paused);
    static bool Paused();
    static std::optional<std::string> CurrentPlaybackOwnerAccountID();
    // The playback on the recorder's object, if one exists.
    static class RelaySessionPlayback* Playback();
    // The registered recordable stream of that value, or null.
    static GUID* RecordableStream(const GuidData& stream);

    // Marks a stream whose packets go into recordings.
    static void AddRecordableStream(const GuidData& stream);
    // Registered as recordable (whatever is recorded now).
    static bool IsRecordable(const GuidData& stream);
    // Its packets go into the recording being made: registered, and of no
    // session or of the recorded one.
    static bool StreamIsRecordable(const GuidData& stream);
    static void OnGuidChanged();

    // Ends any recording, then records the active session.
    static void StartRecording();
    static void StartSessionRecord(SessionGUID* sessionID);
    static void EndRecording();
    // Takes a group photo as the recording's preview picture.
    static void InstantGroupie();

    // While recording: notes the account for the recording's trailer and
    // gives the live client id a fresh recording client id (once).
    static void AddAccountID(const std::string& accountID, const GuidData& clientID);
    static void LogFileID(const std::string& fileID);

    // Uploads a recording to the content library; true once queued.
    static bool UploadFile(const std::string& fileName);
    static bool UploadFile(LocalFile& file);

    static void RegisterFields(Engine::ComponentFields<RelayRecord>& f);

protected:
    void Wake() override;
    void Teardown() override;
    void Update() override;

private:
    Engine::Coroutine GrabSessionAndStartRecording(SessionGUID* sessionID);
    Engine::Coroutine DoGroupie();
    // Steps 8 to 13 of the start; throws on failure.
    void CreateRecordingFile(NetSession& session);
};

}  // namespace Zorvik
