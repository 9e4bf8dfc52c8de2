#pragma once
// Ordered group stream: the members of a group share one relay stream and
// agree on one totally ordered sequence of frames. Every member contributes
// one FramePayload to every frame; a frame completes when every member's
// contribution for one frame hash is present, and then every member delivers
// its payload objects in membership order. Membership changes only at frame
// boundaries, through Membership proposals and RemoveMember requests carried
// in frames. There is no leader: every member runs the same rules on the same
// completed frame.
//
// Every contribution must come from the member it names: a FramePayload whose
// sender index is not the packet sender's member index is dropped, but for a
// forwarded copy answering the frame this member is blocked on, from a
// member that contributed to that frame (a leaver's last contribution can
// come from no one else), once the contributor has had kForwardedAfterTicks
// ticks to answer for itself; a JoinRequest must
// name its sender; a RemoveMember takes effect only for the contributor
// itself or when the contributor is the group's host (SetHostClientID; by
// default the member with the lowest index).
//
// Membership changes are the host's: joiners come only from the host's
// proposal, and members marked for removal only from it, or, in a frame
// version without the host's contribution (the host is gone), when every
// contribution's proposal marks them and ours does from our own 20 s wait. The members of the next frame are the
// current ones, whatever a proposal lists. A member never completes a frame
// version whose proposals remove itself.
//
// The packet sender is the client id in the relay tail; a packet without a
// tail came by local loop-back from this process and is trusted.
//
// Main thread only. Destroy a stream before its runtime, and never from
// inside its own callbacks.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/TransportMessages.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetMultiMessageStream {
public:
    enum class State : std::int32_t { Inactive = 0, WaitingToJoin = 1, Connected = 2, Left = 3, Killed = 4 };
    using LeaveReason = Wire::NetMultiMessageStream::LeaveReason;
    using SenderType = Wire::NetMultiMessageStream::SenderType;
    using JoinRequest = Wire::NetMultiMessageStream::JoinRequest;
    using MemberInfo = Wire::NetMultiMessageStream::MemberInfo;
    using Membership = Wire::NetMultiMessageStream::Membership;
    using RemoveMember = Wire::NetMultiMessageStream::RemoveMember;
    using FramePayload = Wire::NetMultiMessageStream::FramePayload;

    using ClientLeaveFunc = Handler<void(ClientGUID*, LeaveReason)>;
    using ReceiveFunc = Handler<void(const NetValue&, ClientGUID*)>;
    template <class T>
    using ReceiveTypedFunc = std::function<void(const T&, ClientGUID*)>;

    static constexpr float JoinRetryInterval = 0.25f;
    static constexpr float UnblockResendInterval = 0.25f;
    static constexpr float IdleUpdateInterval = 5.0f;
    static constexpr float TimeBeforeDisconnect = 20.0f;
    static constexpr int TicksBeforeDisconnect = 80;
    static constexpr float kInitialTickTime = 100.0f;
    // A killed stream with more than this many queued objects leaves the registry.
    static constexpr std::size_t kKilledQueueLimit = 10000000;

    // A contribution can be at most one frame ahead of ours: a member starts
    // frame n+1 only after frame n completed, which needs ours. This bounds
    // what a member can make us store for frames that do not exist.
    static constexpr std::int32_t kMaxFramesAhead = 2;
    // Caps the hash versions stored per frame index against a hostile member.
    static constexpr std::size_t kMaxHashesPerFrame = 16;
    // While joining nothing can be checked yet: caps the frames and the
    // contributions per frame a joiner keeps from unverified senders.
    static constexpr std::size_t kMaxJoinerFrames = 64;
    static constexpr std::size_t kMaxContributionsPerSet = 256;
    // Caps the frames a joiner holds unread until the host names the members.
    static constexpr std::size_t kMaxParkedFrames = 64;
    // Caps the join requests waiting for our next idle moment.
    static constexpr std::size_t kMaxPendingJoinRequests = 64;
    // Malformed packets: at most one log line per this many seconds.
    static constexpr double kDropLogInterval_s = 1.0;
    // Blocked ticks before another member's copy of a contribution is taken:
    // a member still there re-sends its own every tick we ask.
    static constexpr std::int32_t kForwardedAfterTicks = 4;

    // One stored contribution and the client id of the packet it came in
    // (none: from this process, through local loop-back).
    struct Contribution {
        FramePayload payload;
        std::optional<GuidData> from;
    };
    using Sender = std::optional<GuidData>;
    // The contributions of one frame version, in the order stored.
    using ContributionSet = std::vector<Contribution>;
    // Frame versions of one index, in the order their hashes were first stored.
    using FrameVersions = std::vector<std::pair<std::uint32_t, ContributionSet>>;
    using FrameStore = std::map<std::int32_t, FrameVersions>;

    // The registry of all group streams of a runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::vector<NetMultiMessageStream*> m_streams;
    };
    static ClassState& Class();

    // localEndpoint: this member's client id; null: MyClientID().
    // Several members in one client (the stress harness) need ids of their own.
    explicit NetMultiMessageStream(StreamGUID* stream, ClientGUID* localEndpoint = nullptr);
    ~NetMultiMessageStream();
    NetMultiMessageStream(const NetMultiMessageStream&) = delete;
    NetMultiMessageStream& operator=(const NetMultiMessageStream&) = delete;

    // --- membership ---
    void Create();
    void Join();
    void Leave();
    void ManualKick(ClientGUID* client);
    void ErrorKick(ClientGUID* client);
    bool HasMember(ClientGUID* client);
    std::vector<ClientGUID*> CurrentMembers() const;
    State CurrentState() const noexcept { return m_state; }
    bool IsConnected() const noexcept { return m_state == State::Connected; }
    bool HasIncompleteFrames() const noexcept { return m_nextFrameIsPending; }
    void Kill();
    void Unkill();
    // The member whose RemoveMember requests may remove others. Set by the
    // session layer in frame order (e.g. from a host-change payload) so all
    // members agree; null or a non-member: the member with the lowest index.
    void SetHostClientID(ClientGUID* host) { m_host = host ? std::optional<GuidData>(host->GetValues()) : std::nullopt; }

    void AddOnClientLeave(ClientLeaveFunc handler);
    void RemoveOnClientLeave(const ClientLeaveFunc& handler);

    // --- payloads ---
    void Send(const NetValue& payload);
    void AddOnReceive(ReceiveFunc handler);
    void RemoveOnReceive(const ReceiveFunc& handler);
    // One receiver per exact type; a second one for the same type throws std::logic_error.
    template <class T>
    void AddReceiver(ReceiveTypedFunc<T> receiver) {
        const std::type_index key(typeid(T));
        if (m_typedReceivers.count(key))
            throw std::logic_error("NetMultiMessageStream.AddReceiver: a receiver for this type exists");
        m_typedReceivers.emplace(key, [receiver = std::move(receiver)](const NetValue& v, ClientGUID* from) {
            if (const T* t = v.As<T>()) receiver(*t, from);
        });
    }
    template <class T>
    void RemoveReceiver() {
        m_typedReceivers.erase(std::type_index(typeid(T)));
    }
    template <class T>
    void RemoveReceiver(const ReceiveTypedFunc<T>&) {
        RemoveReceiver<T>();
    }

    // Writes the value as a typed value and reads it back; none when the result is not a T.
    template <class T>
    static std::optional<T> DeepCopyViaNetSerialize(const T& value) {
        MemoryStream s;
        NetSerialize::Serialize(s, value);
        s.SetPosition(0);
        const NetValue v = NetSerialize::Deserialize(s);
        if (const T* t = v.As<T>()) return *t;
        return std::nullopt;
    }

    // The per-frame tick of every registered stream, with the frame's unscaled duration.
    static void DoUpdates();
    static void DoUpdates(float dt);

    // --- diagnostics ---
    std::string MyID() const;
    void DumpLog() const;
    StreamGUID* Stream() const noexcept { return m_stream; }
    std::int32_t MyMemberIndex() const noexcept { return m_myMemberIndex; }
    std::int32_t NextCompleteFrameIndex() const noexcept { return m_nextCompleteFrameIndex; }
    float TickTime() const noexcept { return m_tickTime; }
    std::size_t QueuedCount() const noexcept { return m_sendQueue.size(); }
    const std::optional<Membership>& CurrentMembership() const noexcept { return m_currentMembership; }
    const FrameStore& CompletedFrames() const noexcept { return m_completedFrames; }

    // Receive handling of one relay packet (payload, then for a packet from
    // the network its 35-byte tail).
    void OnRelayPacket(MemoryStream& packet);

private:
    void Tick();
    void SendJoinRequest();
    // True when the request was held or answered (its ids are worth keeping).
    bool HandleJoinRequest(const JoinRequest& request, const Sender& from);
    void ProcessJoinRequests();
    bool TryCompleteJoin(std::int32_t frameIndex);
    // The next membership: base's members less the removed indices, then the
    // joiners of the host's proposals in client-id order.
    Membership BuildNewMembership(const Membership& base, const std::set<std::int32_t>& removed,
                                  const std::vector<const Membership*>& hostProposals, std::int32_t frameIndex);
    // The member indices a frame version removes, given its trusted
    // contributions and the host among members. Without the host's
    // contribution only marks every contribution carries count, and only
    // when we agree from our own wait (ourTimeout: our contribution to the
    // version is a proposal our blocked ticks made).
    static std::set<std::int32_t> Removals(const std::vector<const Contribution*>& contributions,
                                           const MemberInfo* host, bool ourTimeout);
    // Whether our contribution to a version is one our blocked ticks made.
    bool OurTimeoutIn(const ContributionSet& set) const;
    // The host among a membership's members (SetHostClientID, else the lowest index).
    const MemberInfo* HostOf(const Membership& membership) const;
    // Warns once per frame about a member's proposal that would change the
    // members without being the host's.
    void WarnIgnoredProposal(const Membership& proposal, const MemberInfo& by, const std::set<std::int32_t>& removed,
                             const std::vector<const Membership*>& hostProposals, std::int32_t frameIndex);

    void SendQueue(bool allowEmpty);
    void MakeContribution(std::vector<NetValue> payloads, const Membership& membership);
    void HandleFrame(FramePayload frame, const Sender& from);
    bool AcceptFrame(const FramePayload& frame, const Sender& from);
    bool Verified(const Contribution& c) const;
    void SendUnblockingResponses(const ContributionSet& set, std::optional<std::int32_t> excludeSender);
    void ProcessCompletedFrames();
    bool TryCompleteNextFrame();
    std::vector<MemberInfo> RequiredMembers(const ContributionSet& set);
    void ProcessLeavers(const std::vector<std::pair<GuidData, LeaveReason>>& leavers);
    void ResendBlockedContributions();
    void CheckBlockedMembers();
    void RaiseClientLeave(ClientGUID* client, LeaveReason reason);
    void Deliver(const NetValue& payload, ClientGUID* from);
    void Publish(const FramePayload& frame);
    const MemberInfo* HostMember() const;
    bool MayRemoveOthers(const GuidData& contributor) const;
    bool AcceptForwarded(const FramePayload& frame, const GuidData& forwarder);

    std::uint32_t FrameHash(std::int32_t frameIndex, const Membership& membership) const;
    const MemberInfo* MemberByIndex(std::int32_t index) const;
    static const Contribution* FindBySender(const ContributionSet& set, std::int32_t senderIndex);
    static ContributionSet* FindSet(FrameVersions& versions, std::uint32_t hash);
    void PurgeUnverified(FrameVersions& versions) const;
    // While joining under a named host: whether a frame from this sender may
    // be read, i.e. it is the host or listed by a proposal the host made.
    bool JoinerMayRead(const Sender& from) const;
    // Reads the parked frames again, each once.
    void ReadParked();

    Engine::Runtime* m_runtime;
    ClassState* m_class;
    StreamGUID* m_stream;
    ClientGUID* m_localEndpoint;
    RelayNode::StreamReceiverCallback m_receiver;
    std::int32_t m_myMemberIndex = -1;
    State m_state = State::Inactive;
    float m_tickTime = kInitialTickTime;
    std::vector<ClientLeaveFunc> m_onClientLeave;
    std::vector<ReceiveFunc> m_onReceive;
    std::unordered_map<std::type_index, std::function<void(const NetValue&, ClientGUID*)>> m_typedReceivers;
    std::vector<NetValue> m_sendQueue;
    std::vector<std::pair<GuidData, JoinRequest>> m_pendingJoinRequests;
    std::optional<Membership> m_currentMembership;
    std::int32_t m_nextCompleteFrameIndex = 0;
    bool m_nextFrameIsPending = false;
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_pendingFrameTimeouts;
    // Hashes of the removal proposals our own blocked ticks made for the frame we are on.
    std::set<std::uint32_t> m_timeoutProposals;
    FrameStore m_pendingFrames;
    FrameStore m_completedFrames;
    std::map<std::int32_t, std::uint32_t> m_completedFrameHashes;
    std::optional<GuidData> m_host;
    // Frames a joiner could not check yet, as they came (the ids in them not
    // read into the registries), read again once the host's proposal arrives.
    std::deque<std::vector<std::uint8_t>> m_parked;
    double m_lastDropLog_s = -1e9;
    std::uint64_t m_droppedSinceLog = 0;
};

}  // namespace Zorvik
