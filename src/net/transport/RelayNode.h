#pragma once
// The relay client: one UDP socket through which the app publishes packets on
// stream ids and receives the packets of the streams it subscribes. Each
// frame (EarlyUpdate) it reads every datagram waiting, then hands queued data
// packets to the receivers of their stream; about once a second it tells each
// relay in use what it subscribes and publishes there. All state is
// class-wide, one per runtime. Main thread only. Layouts: RELAY.md.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/Md5Hasher.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpEndpoint.h"
#include "platform/net/UdpSocket.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GUID;
class StreamGUID;

class RelayNode {
public:
    using Md5Hasher = Zorvik::Md5Hasher;
    // The class-wide MD5 hasher of the relay client (one per runtime), used by
    // stream ids and GUID.StringToVals.
    static Md5Hasher& m_md5() { return Md5Hasher::ForRuntime(); }

    using PacketType = RelayPacketType;
    enum class IPMode { Unknown = 0, IPv4 = 1, IPv6 = 2 };
    enum class Route { Receive = 0, Direct = 1 };
    // Called with a stream positioned at 0 holding the payload (and, for a
    // packet from the network, the 35-byte tail after it).
    using StreamReceiverCallback = Handler<void(MemoryStream&)>;

    class Exception : public std::runtime_error {
    public:
        explicit Exception(const std::string& message, bool skipLogging = false)
            : std::runtime_error(message), SkipLogging(skipLogging) {}
        bool SkipLogging;
    };

    struct SubscribedInfo {
        StreamGUID* m_stream = nullptr;
        std::vector<StreamReceiverCallback> m_callbacks;
    };
    struct PublishedStreamInfo {
        StreamGUID* m_stream = nullptr;
        bool m_muted = false;
        std::uint32_t m_sent = 0;
        bool m_lanOnly = false;
    };
    struct RelayServerAssociations {
        std::vector<StreamGUID*> m_subscriptions;
        std::vector<std::pair<StreamGUID*, bool>> m_publishedStreams;
    };

    static constexpr std::size_t maxReceiversPerStream = 32;
    static constexpr int GetHeaderSize() { return 3; }
    static constexpr int GetCliendIDAndHeaderSize() { return 19; }
    static constexpr std::uint16_t kFirstTrafficPort = 8150;
    static constexpr int kBindTries = 11;
    static constexpr int kSocketBuffer_bytes = 524288;
    static constexpr double kTickFast_s = 0.25;
    static constexpr double kTickSlow_s = 0.75;
    // Malformed datagrams: at most one log line per this many seconds.
    static constexpr double kDropLogInterval_s = 1.0;

    // Class-wide state of the relay client, one per runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        ~ClassState();

        using Table = std::unordered_map<GuidData, SubscribedInfo, GuidDataComparer, GuidDataComparer>;
        std::recursive_mutex m_subscriptionsLock;
        Table m_subscribedStreams;
        std::recursive_mutex m_publishedLock;
        std::unordered_map<GuidData, PublishedStreamInfo, GuidDataComparer, GuidDataComparer> m_allPublishedStreams;
        std::mutex m_queueLock;
        std::deque<std::vector<std::uint8_t>> m_incomingStreamQueue;
        std::recursive_mutex m_socketLock;
        std::unique_ptr<Engine::UdpSocket> m_sendClient;
        bool m_rebindSend = false;
        std::uint16_t BoundUDPTrafficPort = 0;

        bool enableRelayTraffic = false;
        bool EnableLANMode = false;
        bool m_hasNewSubscribers = false;
        bool m_quitting = false;
        bool hasSignalledIPv6Working = false;
        IPMode ipMode = IPMode::Unknown;
        GUID* SpectatingSessionID = nullptr;
        bool Initialised = false;
        bool m_tasksRunning = false;

        std::uint64_t publishedPackets = 0;
        std::string m_autoMessage;
        std::vector<std::uint8_t> m_receiveBuffer = std::vector<std::uint8_t>(65536);

        int m_frameHook = 0;
        double m_nextTick_s = 0;
        bool m_tickFastPhase = false;  // true: in the 0.75 s part of a round's wait
        double m_nextStatus_s = 0;
        double m_lastDropLog_s = -1e9;
        std::uint64_t m_droppedSinceLog = 0;
    };

    static ClassState& Class();

    // --- lifecycle ---
    // What the component's start does: logs "RelayNode.Start", hooks the
    // per-frame poll into EarlyUpdate and marks the client initialised.
    static void Initialise();
    // A new master relay address: restarts the client tick and the status task.
    static void PostConfigInit();
    // The master relay's address text ("host:port") as the backend gives it.
    static void SetMasterRelay(const std::string& address, bool allowIPv6);
    static void Shutdown();
    static bool IsInitialised() { return Class().Initialised; }

    // --- publishing ---
    static void Publish(StreamGUID* stream, const NetValue& value, bool includeOnLan = false);
    static void PublishRaw(StreamGUID* stream, MemoryStream& payload, bool includeOnLan, bool localLoopBack);
    static void AddStreamToPublishList(StreamGUID* stream, bool lanOnly);
    static void PurgeAdvertisedStreams();

    // --- subscribing ---
    static void BeginSubscribe(StreamGUID* stream, const StreamReceiverCallback& receiver);
    static void EndSubscribe(StreamGUID* stream, const StreamReceiverCallback& receiver);

    // --- switches and queries ---
    static void EnableRelayTraffic();
    static void DisableRelayTraffic();
    static bool RelayTrafficEnabled() { return Class().enableRelayTraffic; }
    static GUID* SpectatingSessionID() { return Class().SpectatingSessionID; }
    static void SetSpectatingSessionID(GUID* session) { Class().SpectatingSessionID = session; }
    static IPMode ipMode() { return Class().ipMode; }
    static void SetIPMode(IPMode mode) { Class().ipMode = mode; }
    static int AddressFamily();
    static void InjectPlaybackDataPacket(MemoryStream& packet);
    static void RequestNewConfig();
    static bool IsMuted(StreamGUID* stream);

    // --- sending primitives ---
    static void SetStreamHeader(PacketType type, std::vector<std::uint8_t>& packet);
    static void SendDataAndHeader(const Engine::UdpEndpoint& destination, PacketType type,
                                  std::vector<std::uint8_t>& packet);
    static void SendData(const Engine::UdpEndpoint& destination, std::span<const std::uint8_t> packet);

    // One frame's poll and dispatch (the EarlyUpdate hook).
    static void FrameUpdate();
    // One round of client information to every relay in use.
    static void ClientTickRound();
    // Handles one received datagram as the poll does.
    static void HandleDatagram(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from);

    // Ids changed value: the tables keyed by stream id follow their streams.
    static void RekeyTables();

private:
    static Engine::UdpSocket* SendSocket();
    static void Poll();
    static void Dispatch();
    static void CallReceivers(const GuidData& stream, MemoryStream& packet);
    static void ApplyMute(std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from);
    static void DropMalformed(const std::string& what, const Engine::UdpEndpoint& from);
};

}  // namespace Zorvik
