#pragma once
// The relay client: one UDP socket through which the app publishes packets on
// stream ids and receives the packets of the streams it subscribes. Each
// frame (EarlyUpdate) it reads every datagram waiting, then hands queued data
// packets to the receivers of their stream; about once a second it tells each
// relay in use what it subscribes and publishes there. All state is
// class-wide, one per runtime. Main thread only. Layouts: RELAY.md.
//
// As a component ("Zorvik.RelayNode", on a system object kept across scene
// loads) it initialises the client when it starts and tears it down when it
// is destroyed.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/EndpointHash.h"
#include "net/transport/MemoryStream.h"
#include "foundation/Md5Hasher.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayPacketTap.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/ZeroedArray.h"
#include "platform/net/UdpEndpoint.h"
#include "platform/net/UdpSocket.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GUID;
class StreamGUID;

class RelayNode : public BaseComponent {
public:
    void Start() override { Initialise(); }
    void OnDestroy() override { Shutdown(); }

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
    // Gets the address of a relay that asks this client to move a session.
    using OffloadHandler = std::function<void(const Engine::UdpEndpoint&)>;

    class Exception : public std::runtime_error {
    public:
        explicit Exception(const std::string& message, bool skipLogging = false)
            : std::runtime_error(message), SkipLogging(skipLogging) {}
        bool SkipLogging;
    };

    // A data packet waiting for its receivers, its tail read once: the
    // stream it came on. Its bytes (tail included) are [at, at + length) of
    // the queue's one buffer.
    struct IncomingPacket {
        std::size_t at = 0;
        std::size_t length = 0;
        GuidData stream;
        bool playedBack = false;  // injected by a recording's playback
    };
    // The receivers are replaced whole on every change, never edited: a
    // dispatch holds the list it began with while receivers come and go.
    using ReceiverList = std::shared_ptr<const std::vector<StreamReceiverCallback>>;
    struct SubscribedInfo {
        StreamGUID* m_stream = nullptr;
        ReceiverList m_callbacks;
    };
    struct PublishedStreamInfo {
        StreamGUID* m_stream = nullptr;
        bool m_muted = false;
        std::uint32_t m_sent = 0;
        bool m_lanOnly = false;
    };
    struct LANClientInfo {
        Engine::UdpEndpoint endPoint;
        double lastSeen = 0;  // local time, s
    };
    struct LANStreamInfo {
        std::unordered_map<Engine::UdpEndpoint, double, Zorvik::EndpointHash> m_subscribers;
    };
    struct RelayServerAssociations {
        std::vector<StreamGUID*> m_subscriptions;
        std::vector<std::pair<StreamGUID*, bool>> m_publishedStreams;
    };
    // A relay this client sends to: a relay forwards data only from an
    // endpoint whose client information named the sender, so each one hears
    // from us before our first packet and at every round while we use it.
    struct RelayInUse {
        double lastPublish_s = -1e9;
        double lastInfo_s = -1e9;
        GuidData informedAs;
    };

    static constexpr std::size_t maxReceiversPerStream = 32;
    static constexpr int GetHeaderSize() { return 3; }
    static constexpr int GetCliendIDAndHeaderSize() { return 19; }
    static constexpr std::uint16_t kFirstTrafficPort = 8150;
    static constexpr int kBindTries = 11;
    static constexpr int kSocketBuffer_bytes = 524288;
    static constexpr double kTickFast_s = 0.25;
    static constexpr double kTickSlow_s = 0.75;
    // A relay published to within this long gets client information each round.
    static constexpr double kRelayInUse_s = 10.0;
    // Client information older than this is sent again before the next packet
    // (relays forget an endpoint's id 5 s after its last).
    static constexpr double kInfoRefresh_s = 2.5;
    // Malformed datagrams: at most one log line per this many seconds.
    static constexpr double kDropLogInterval_s = 1.0;
    static constexpr std::uint16_t UDP_LAN_Port = 8149;
    static constexpr double LANClientDropoutTimeout = 10.0;
    static constexpr double LANStreamDropoutTimeout = 5.0;
    // Caps what strangers on the local network can make us hold between purges.
    static constexpr std::size_t kMaxLanPeers = 1024;
    static constexpr std::size_t kMaxLanSubscribersPerStream = 256;
    // The backend is asked for the master relay's address this often (app time).
    static constexpr double RELAY_MONITOR_INTERVAL_SECONDS = 60.0;
    static constexpr double kConfigFetchDelay_s = 1.0;
    static constexpr double kConfigFetchRetry_s = 5.0;
    static constexpr const char* kConfigurationPath = "/configuration/relay";

    // Class-wide state of the relay client, one per runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        // The first port the traffic socket tries (a setting: the environment
        // variable ZORVIK_RELAY_CLIENT_PORT); 0 lets the system choose, which
        // test runs use so that many clients on one machine never collide.
        std::uint16_t m_firstTrafficPort = kFirstTrafficPort;
        ~ClassState();

        using Table = std::unordered_map<GuidData, SubscribedInfo, GuidDataComparer, GuidDataComparer>;
        std::recursive_mutex m_subscriptionsLock;
        Table m_subscribedStreams;
        std::recursive_mutex m_publishedLock;
        std::unordered_map<GuidData, PublishedStreamInfo, GuidDataComparer, GuidDataComparer> m_allPublishedStreams;
        std::mutex m_queueLock;
        std::vector<IncomingPacket> m_incomingStreamQueue;
        std::vector<std::uint8_t> m_incomingBytes;
        // What the last dispatch emptied, kept with its room for the next
        // (no allocation per packet once a few frames have passed).
        std::vector<IncomingPacket> m_dispatchedPackets;
        std::vector<std::uint8_t> m_dispatchedBytes;
        std::recursive_mutex m_socketLock;
        std::unique_ptr<Engine::UdpSocket> m_sendClient;
        bool m_rebindSend = false;
        std::unique_ptr<Engine::UdpSocket> m_broadcastListenerClient;
        bool m_rebindListener = false;
        std::recursive_mutex m_lanClientsLock;
        std::unordered_map<GuidData, LANClientInfo, GuidDataComparer, GuidDataComparer> m_lanClients;
        std::recursive_mutex m_lanStreamsLock;
        std::unordered_map<GuidData, LANStreamInfo, GuidDataComparer, GuidDataComparer> m_lanStreamSubscriptions;
        // Where LAN broadcasts go and the listener's port: a setting, so that
        // tests on one machine can keep to the loopback network.
        std::string m_lanBroadcastAddress = "255.255.255.255";
        std::uint16_t m_lanPort = UDP_LAN_Port;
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
        Engine::CoroutineHandle m_monitor;

        std::uint64_t publishedPackets = 0;
        std::string m_autoMessage;
        // Pages are taken only where datagrams land (most are far shorter
        // than a slot).
        Engine::ZeroedArray<std::uint8_t> m_receiveBuffer;

        std::unordered_map<Engine::UdpEndpoint, RelayInUse, Zorvik::EndpointHash> m_relaysInUse;
        // The latest address token each relay of the list sent us, echoed in
        // every client information to it; the relays whose token came since
        // the last frame hear one at once.
        std::unordered_map<Engine::UdpEndpoint, RelayPackets::Id, Zorvik::EndpointHash> m_relayTokens;
        std::vector<Engine::UdpEndpoint> m_tokensToAnswer;

        OffloadHandler m_offloadHandler;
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
    // While initialised: one FindRelayConfigURL run, then a wait of
    // RELAY_MONITOR_INTERVAL_SECONDS, for good. Started by Initialise.
    static Engine::Coroutine MonitorRelayConfig();
    // Asks the backend for the master relay's address until it has one
    // (retrying after failures), and applies a changed address.
    static Engine::Coroutine FindRelayConfigURL();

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
    // A recorded data packet (tail included), queued as a received one and
    // marked as played back for its receivers.
    static void InjectPlaybackDataPacket(MemoryStream& packet);
    // True while receivers take a packet a playback injected (or what the
    // player hands on itself inside a PlayedBackScope); false for every live
    // packet, this client's own loop-back included. Receivers that skip a
    // live-only check for recorded traffic ask this, never whether a
    // recording plays: live packets keep coming meanwhile.
    static bool DeliveringPlayedBack();
    class PlayedBackScope {
    public:
        explicit PlayedBackScope(bool playedBack = true);
        ~PlayedBackScope();
        PlayedBackScope(const PlayedBackScope&) = delete;
        PlayedBackScope& operator=(const PlayedBackScope&) = delete;

    private:
        bool m_was;
    };
    static void RequestNewConfig();
    static bool IsMuted(StreamGUID* stream);
    // The session registry takes relay offload requests through this; none
    // set: they are ignored.
    static void SetOffloadHandler(OffloadHandler handler) { Class().m_offloadHandler = std::move(handler); }
    // The recorder's tap (none: null). Its owner registers it while it exists
    // and unregisters it when it goes; unregistering another's does nothing.
    static void RegisterPacketTap(RelayPacketTap* tap);
    static void UnregisterPacketTap(RelayPacketTap* tap);
    static RelayPacketTap* PacketTap();
    // A recording plays (the tap says so).
    static bool IsPlayingRecording();

    // --- LAN mode ---
    static void SetLANModeEnabled(bool enabled);
    static bool LANModeEnabled() { return Class().EnableLANMode; }
    static void PublishLan(StreamGUID* stream, const NetValue& value);
    static void BroadcastData(PacketType type, std::vector<std::uint8_t>& payload);
    static std::optional<Engine::UdpEndpoint> GetEndPointForLanClientGUID(const GuidData& client);
    static void ClearLANClients();
    // The broadcast address and listener port (default 255.255.255.255, 8149).
    static void SetLANBroadcastTarget(const std::string& address, std::uint16_t port);
    // Endpoints that currently get the stream over the LAN.
    static std::size_t LANSubscriberCount(const GuidData& stream);
    // Forgets LAN subscribers and peers not heard from in time.
    static void PurgeLAN();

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
    static Engine::UdpSocket* ListenerSocket();
    static void CloseListener();
    static void PollSocket(Engine::UdpSocket& socket);
    // One datagram of a poll, with the class state and this client's id
    // (looked up by the first data packet that needs it) kept for the poll.
    static void HandleDatagram(ClassState& s, std::span<const std::uint8_t> datagram, const Engine::UdpEndpoint& from,
                               std::optional<RelayPackets::Id>& me);
    static void Broadcast(std::span<const std::uint8_t> packet);
    static void BroadcastLanClientInfo();
    static void SendToLanSubscribers(const GuidData& stream, std::span<const std::uint8_t> packet);
    static void ApplyLanClientInfo(const RelayPackets::Datagram& datagram, const Engine::UdpEndpoint& from);
    static void Poll();
    static void Dispatch();
    static void CallReceivers(const GuidData& stream, MemoryStream& packet, bool playedBack = false);
    // The same with m_subscriptionsLock already held by the caller.
    static void CallReceiversLocked(ClassState& s, const GuidData& stream, MemoryStream& packet, bool playedBack);
    // A data packet (tail included) queued for the frame's dispatch.
    static void QueueIncoming(std::span<const std::uint8_t> bytes, const GuidData& stream, bool playedBack = false);
    static void QueueIncoming(ClassState& s, std::span<const std::uint8_t> bytes, const GuidData& stream,
                              bool playedBack);
    static void ApplyMute(const RelayPackets::Datagram& datagram, const Engine::UdpEndpoint& from);
    static void HandleOffload(const Engine::UdpEndpoint& from);
    // An address token from a relay of the list: kept, and echoed at once.
    static void TakeAddressToken(const RelayPackets::Datagram& datagram, const Engine::UdpEndpoint& from);
    static void AnswerAddressTokens();
    // What this client subscribes and publishes at each relay, with every
    // relay in use (possibly with nothing listed).
    static std::map<Engine::UdpEndpoint, RelayServerAssociations> Associations(double now);
    static void SendClientInfo(const Engine::UdpEndpoint& relay, const RelayServerAssociations& assoc,
                               const std::vector<RelayPackets::Id>& lanPeers, double now);
    // Client information to relay first unless it is fresh and in our current id.
    static void InformBeforePublish(const Engine::UdpEndpoint& relay);
    static void DropMalformed(const std::string& what, const Engine::UdpEndpoint& from);
};

}  // namespace Zorvik
