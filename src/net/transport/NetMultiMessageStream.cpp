/*
 * Runs a group stream whose members agree on numbered frames: a frame completes once the required
 * members' contributions to one hash version are held, and its payloads are then delivered in
 * member-list order. Packets enter at OnRelayPacket, pass AcceptFrame, wait in m_pendingFrames
 * through HandleFrame, and move to m_completedFrames when complete. Joins, leaves and timeout
 * removals travel as payloads too, and take effect with the frame that carries them. DoUpdates
 * drives resends, join retries and timeouts. Publishing can loop back into the same object before
 * it returns, so state is set before a send and collections are copied before loops that publish.
 */
#include "net/transport/NetMultiMessageStream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <tuple>

#include "foundation/GUIDComparer.h"
#include "foundation/HandlerKey.h"
#include "foundation/MurmurHash.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace Debug = Engine::Debug;

namespace {

// A null id matches nobody, so an entry without an id can't be taken for any client's.
bool SameId(const ClientGUID* a, const GuidData& b) { return a && a->GetValues() == b; }

const char* ReasonName(NetMultiMessageStream::LeaveReason r) {
    switch (r) {
        case NetMultiMessageStream::LeaveReason::Leave:
            return "Leave";
        case NetMultiMessageStream::LeaveReason::Kick:
            return "Kick";
        case NetMultiMessageStream::LeaveReason::Error:
            return "Error";
    }
    return "Unknown";
}

const char* StateName(NetMultiMessageStream::State s) {
    switch (s) {
        case NetMultiMessageStream::State::Inactive:
            return "Inactive";
        case NetMultiMessageStream::State::WaitingToJoin:
            return "WaitingToJoin";
        case NetMultiMessageStream::State::Connected:
            return "Connected";
        case NetMultiMessageStream::State::Left:
            return "Left";
        case NetMultiMessageStream::State::Killed:
            return "Killed";
    }
    return "Unknown";
}

// Moves every version of a frame into a store, keeping versions already there.
void MergeInto(NetMultiMessageStream::FrameVersions& into, NetMultiMessageStream::FrameVersions&& from) {
    for (auto& [hash, set] : from) {
        auto it = std::find_if(into.begin(), into.end(), [&h = hash](const auto& v) { return v.first == h; });
        if (it == into.end()) {
            into.emplace_back(hash, std::move(set));
        } else {
            // Appended without a duplicate check. FindBySender returns the first match, so the
            // contribution stored earlier wins over a merged one from the same sender.
            for (auto& c : set) it->second.push_back(std::move(c));
        }
    }
}

}  // namespace

NetMultiMessageStream::ClassState& NetMultiMessageStream::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

// Subscribes at once, before Create or Join. Until one of them runs, packets do reach
// OnRelayPacket, but HandleJoinRequest and AcceptFrame turn them away because of the state.
NetMultiMessageStream::NetMultiMessageStream(StreamGUID* stream, ClientGUID* localEndpoint)
    : m_runtime(&Engine::Runtime::Get()),
      m_class(&Class()),
      m_stream(stream),
      m_localEndpoint(localEndpoint ? localEndpoint : MyClientID()),
      m_receiver(HandlerKey(this, 1), [this](MemoryStream& s) { OnRelayPacket(s); }) {
    if (!stream) throw std::invalid_argument("stream");
    RelayNode::BeginSubscribe(m_stream, m_receiver);
    m_class->m_streams.push_back(this);
    // The updater ticks every group stream each frame, before the reliable channels.
    NetReliableUpdater::AddGroupStreamTick(
        NetReliableUpdater::GroupStreamTick(HandlerKey(m_class, 1), [] { DoUpdates(); }));
}

NetMultiMessageStream::~NetMultiMessageStream() {
    Engine::RuntimeScope scope(m_runtime);
    // An exception leaving a destructor would end the program, so a failed unsubscribe is only
    // logged and the stream still comes off the tick list below.
    try {
        RelayNode::EndSubscribe(m_stream, m_receiver);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    auto& streams = m_class->m_streams;
    // DoUpdates looks each stream up in this list before it touches it, so the erase is what keeps
    // a tick already under way from using a destroyed stream.
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
}

// ---------------------------------------------------------------- membership

void NetMultiMessageStream::Create() {
    // The creator is member 1 of a group of one, and the next joiner gets index 2. Frame 0 counts
    // as complete with hash 0, which gives the chain of frame hashes a fixed start: the first
    // contribution goes to frame 1 and is hashed with seed 0 ^ 1 = 1.
    m_state = State::Connected;
    m_myMemberIndex = 1;
    Membership m;
    m.members.push_back(MemberInfo{m_localEndpoint, 1, 0});
    m.nextMemberIndex = 2;
    m.blockedFramesHash = 0;
    m_currentMembership = std::move(m);
    m_completedFrameHashes[0] = 0;
    m_nextCompleteFrameIndex = 1;
}

void NetMultiMessageStream::Join() {
    // Later calls do nothing, and neither does a call on a stream that was created or killed.
    // Repeating the request is the work of Tick, not of the caller.
    if (m_state != State::Inactive) return;
    // Waiting first: over local loop-back the admitting frame arrives inside the send.
    m_state = State::WaitingToJoin;
    m_tickTime = JoinRetryInterval;
    SendJoinRequest();
}

// Asks for admission in our own name only, because HandleJoinRequest turns away a request whose id
// differs from the packet's sender.
void NetMultiMessageStream::SendJoinRequest() {
    RelayNode::Publish(m_stream, NetValue(JoinRequest{m_localEndpoint}), true);
}

// Leaving is an ordinary queued payload. We stay Connected until the frame that carries it
// completes; ProcessLeavers then takes us off the list and kills this stream.
void NetMultiMessageStream::Leave() { Send(NetValue(RemoveMember{m_localEndpoint, LeaveReason::Leave})); }

// Takes effect when its frame completes, and then only if we are the host or name ourselves.
// Otherwise the members that complete the frame log the request and ignore it.
void NetMultiMessageStream::ManualKick(ClientGUID* client) {
    if (!client) throw std::invalid_argument("client");
    Send(NetValue(RemoveMember{client, LeaveReason::Kick}));
}

void NetMultiMessageStream::ErrorKick(ClientGUID* client) {
    if (!client) throw std::invalid_argument("client");
    Send(NetValue(RemoveMember{client, LeaveReason::Error}));
}

// Answers only while Connected. After a Kill this returns false for everyone, although
// CurrentMembers still lists the members known last.
bool NetMultiMessageStream::HasMember(ClientGUID* client) {
    if (m_state != State::Connected) {
        Debug::Log("NetMultiMessageStream.HasMember: Early fail because we're not connected!");
        return false;
    }
    if (!client || !m_currentMembership) return false;
    for (const auto& m : m_currentMembership->members)
        if (SameId(m.guid, client->GetValues())) return true;
    return false;
}

std::vector<ClientGUID*> NetMultiMessageStream::CurrentMembers() const {
    std::vector<ClientGUID*> out;
    if (m_currentMembership)
        for (const auto& m : m_currentMembership->members) out.push_back(m.guid);
    return out;
}

// Stops listening but leaves the membership, the stored frames and the send queue as they are, so
// that Unkill has them to go on with.
void NetMultiMessageStream::Kill() {
    m_state = State::Killed;
    RelayNode::EndSubscribe(m_stream, m_receiver);
}

// Goes straight to Connected without asking to join, so it relies on the membership held from
// before the Kill. Without one, SendQueue sends nothing.
void NetMultiMessageStream::Unkill() {
    m_state = State::Connected;
    RelayNode::BeginSubscribe(m_stream, m_receiver);
}

void NetMultiMessageStream::AddOnClientLeave(ClientLeaveFunc handler) { m_onClientLeave.push_back(std::move(handler)); }

// Only the first equal handler is removed, so a handler that was added twice has to be removed
// twice.
void NetMultiMessageStream::RemoveOnClientLeave(const ClientLeaveFunc& handler) {
    auto it = std::find(m_onClientLeave.begin(), m_onClientLeave.end(), handler);
    if (it != m_onClientLeave.end()) m_onClientLeave.erase(it);
}

void NetMultiMessageStream::AddOnReceive(ReceiveFunc handler) { m_onReceive.push_back(std::move(handler)); }

void NetMultiMessageStream::RemoveOnReceive(const ReceiveFunc& handler) {
    auto it = std::find(m_onReceive.begin(), m_onReceive.end(), handler);
    if (it != m_onReceive.end()) m_onReceive.erase(it);
}

const NetMultiMessageStream::MemberInfo* NetMultiMessageStream::MemberByIndex(std::int32_t index) const {
    if (!m_currentMembership) return nullptr;
    for (const auto& m : m_currentMembership->members)
        if (m.index == index) return &m;
    return nullptr;
}

// The host is the member m_host names, if it is listed, else the one with the lowest index;
// joiners, still at index -1, don't count. With members 2, 3 and 5 and no named host, 2 is the
// host, and once 2 has gone 3 takes over without a message, because members with the same list and
// the same m_host work out the same answer.
const NetMultiMessageStream::MemberInfo* NetMultiMessageStream::HostOf(const Membership& membership) const {
    if (m_host)
        for (const auto& m : membership.members)
            if (m.index != -1 && SameId(m.guid, *m_host)) return &m;
    const MemberInfo* lowest = nullptr;
    for (const auto& m : membership.members)
        if (m.index != -1 && (!lowest || m.index < lowest->index)) lowest = &m;
    return lowest;
}

const NetMultiMessageStream::MemberInfo* NetMultiMessageStream::HostMember() const {
    return m_currentMembership ? HostOf(*m_currentMembership) : nullptr;
}

// True when this version holds a contribution of ours under a hash that CheckBlockedMembers
// recorded, that is, when we proposed the removal ourselves after waiting. Removals asks for this
// before it takes the members' agreement in place of the host's word.
bool NetMultiMessageStream::OurTimeoutIn(const ContributionSet& set) const {
    const Contribution* own = FindBySender(set, m_myMemberIndex);
    return own && m_timeoutProposals.count(own->payload.m_frameHash) != 0;
}

// Works out which member indices a frame version removes. If the host contributed, its marks alone
// decide, even when it marks nobody. Otherwise our own timeout must be part of the version, and
// what remains is the intersection of the contributors' marks: if member 2 marks {1, 4} and member
// 3 marks {1}, only 1 is removed.
std::set<std::int32_t> NetMultiMessageStream::Removals(const std::vector<const Contribution*>& contributions,
                                                       const MemberInfo* host, bool ourTimeout) {
    // The marks of a contribution's proposals; none when it carries none.
    auto marksOf = [](const Contribution& c) -> std::optional<std::set<std::int32_t>> {
        // In a proposal a joinFrame of -1 marks an entry for removal, while an index of -1 marks a
        // joiner. Marks from several proposals in one contribution add up.
        std::optional<std::set<std::int32_t>> marks;
        for (const auto& p : c.payload.m_payloads)
            if (const Membership* m = p.As<Membership>()) {
                if (!marks) marks.emplace();
                for (const auto& e : m->members)
                    if (e.joinFrame == -1) marks->insert(e.index);
            }
        return marks;
    };
    if (host)
        for (const Contribution* c : contributions)
            if (c->payload.m_senderIndex == host->index) return marksOf(*c).value_or(std::set<std::int32_t>{});
    // No word from the host in this version: only what everyone proposes,
    // as members that all waited out the same silence do, we among them.
    if (!ourTimeout) return {};
    std::optional<std::set<std::int32_t>> common;
    for (const Contribution* c : contributions) {
        const auto marks = marksOf(*c);
        // One contributor without a proposal is enough to stop the removal, since it hasn't given
        // up on anybody.
        if (!marks) return {};
        if (!common) {
            common = *marks;
            continue;
        }
        std::set<std::int32_t> both;
        std::set_intersection(common->begin(), common->end(), marks->begin(), marks->end(),
                              std::inserter(both, both.end()));
        common = std::move(both);
    }
    return common.value_or(std::set<std::int32_t>{});
}

// Logs a proposal from a member other than the host, but only if it asked for something that isn't
// happening: a removal not in removed, a joiner the host didn't propose as well, or a different
// list of settled members. A proposal that merely repeats the host's passes silently. Nothing is
// changed here.
void NetMultiMessageStream::WarnIgnoredProposal(const Membership& proposal, const MemberInfo& by,
                                                const std::set<std::int32_t>& removed,
                                                const std::vector<const Membership*>& hostProposals,
                                                std::int32_t frameIndex) {
    if (!m_currentMembership) return;
    auto hostProposes = [&](const GuidData& joiner) {
        for (const Membership* h : hostProposals)
            for (const auto& e : h->members)
                if (e.index == -1 && e.joinFrame != -1 && SameId(e.guid, joiner)) return true;
        return false;
    };
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::int32_t>> listed, current;
    for (const auto& m : m_currentMembership->members)
        if (m.guid) current.emplace(m.guid->GetValues().v1, m.guid->GetValues().v2, m.index);
    bool changes = false;
    for (const auto& e : proposal.members) {
        if (!e.guid) continue;
        if (e.joinFrame == -1 && !removed.count(e.index)) changes = true;
        if (e.index == -1 && e.joinFrame != -1 && !hostProposes(e.guid->GetValues())) changes = true;
        if (e.index != -1) listed.emplace(e.guid->GetValues().v1, e.guid->GetValues().v2, e.index);
    }
    if (listed != current) changes = true;
    if (!changes) return;
    Debug::LogWarning("NetMultiMessageStream: ignored the membership proposal of member " + std::to_string(by.index) +
                      " on frame " + std::to_string(frameIndex) + ": only the host changes the members");
}

bool NetMultiMessageStream::MayRemoveOthers(const GuidData& contributor) const {
    const MemberInfo* host = HostMember();
    return host && SameId(host->guid, contributor);
}

bool NetMultiMessageStream::AcceptForwarded(const FramePayload& frame, const GuidData& forwarder) {
    if (frame.m_frameIndex != m_nextCompleteFrameIndex || !m_nextFrameIsPending || !m_currentMembership) return false;
    // A contributor that is still there answers our resends itself; only
    // once it has had the time to is another member's copy taken, and only
    // for a version we contributed to ourselves (so never in our own name:
    // ours is there already).
    const auto waited = std::find_if(m_pendingFrameTimeouts.begin(), m_pendingFrameTimeouts.end(),
                                     [&](const auto& t) { return t.first == frame.m_frameHash; });
    // The timeout list holds the versions that MakeContribution started, so a missing entry means
    // we contributed nothing to this one.
    if (waited == m_pendingFrameTimeouts.end() || waited->second < kForwardedAfterTicks) return false;
    const MemberInfo* by = nullptr;
    for (const auto& m : m_currentMembership->members)
        if (SameId(m.guid, forwarder)) by = &m;
    if (!by) return false;
    auto it = m_pendingFrames.find(frame.m_frameIndex);
    if (it == m_pendingFrames.end()) return false;
    const ContributionSet* set = FindSet(it->second, frame.m_frameHash);
    const Contribution* own = set ? FindBySender(*set, by->index) : nullptr;
    return own && Verified(*own);
}

void NetMultiMessageStream::RaiseClientLeave(ClientGUID* client, LeaveReason reason) {
    // Loops over a copy, so a handler may add or remove handlers while it runs. Each call has its
    // own catch, so a failing handler doesn't keep the next ones from hearing about the leaver.
    const auto handlers = m_onClientLeave;
    for (const auto& h : handlers) {
        try {
            h(client, reason);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Caught exception handling OnClientLeave : ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- join

bool NetMultiMessageStream::HandleJoinRequest(const JoinRequest& request, const Sender& from) {
    // The result tells OnRelayPacket whether to keep the ids the packet brought. Any connected
    // member that hears the request queues it and may propose the joiner, but it is the host's
    // proposal that admits it when the frame completes.
    if (m_state != State::Connected || !m_currentMembership) return false;
    if (!request.m_memberGUID) return false;
    // A client asks only for itself.
    if (from && !SameId(request.m_memberGUID, *from)) {
        Debug::LogWarning("NetMultiMessageStream: ignored a join request for " + request.m_memberGUID->ToString() +
                          " sent by another client");
        return false;
    }
    const GuidData id = request.m_memberGUID->GetValues();
    for (const auto& m : m_currentMembership->members) {
        if (!SameId(m.guid, id)) continue;
        // Already admitted: it missed its join frame, so give it again.
        auto it = m_completedFrames.find(m.joinFrame);
        if (it == m_completedFrames.end()) return true;
        // Publishing can run our own frame handling by loop-back, so the loop works on a copy of
        // the stored versions.
        const FrameVersions versions = it->second;
        for (const auto& [hash, set] : versions) SendUnblockingResponses(set, std::nullopt);
        return true;
    }
    const bool known = std::any_of(m_pendingJoinRequests.begin(), m_pendingJoinRequests.end(),
                                   [&](const auto& p) { return p.first == id; });
    if (!known) {
        // With a full queue the request is turned away together with its ids. Nothing is lost for
        // good, as a waiting client asks again every JoinRetryInterval.
        if (m_pendingJoinRequests.size() >= kMaxPendingJoinRequests) return false;
        m_pendingJoinRequests.emplace_back(id, request);
    }
    ProcessJoinRequests();
    return true;
}

void NetMultiMessageStream::ProcessJoinRequests() {
    // A proposal names the next frame and builds on the present members, and a pending frame may
    // change both. ProcessCompletedFrames calls this again as soon as that frame is done.
    if (m_pendingJoinRequests.empty() || m_nextFrameIsPending || !m_currentMembership) return;
    std::erase_if(m_pendingJoinRequests, [&](const auto& p) {
        return std::any_of(m_currentMembership->members.begin(), m_currentMembership->members.end(),
                           [&](const MemberInfo& m) { return SameId(m.guid, p.first); });
    });
    if (m_pendingJoinRequests.empty()) return;
    // The proposal is the present list plus the joiners at index -1; BuildNewMembership hands out
    // the real index. With frame 7 next and nextMemberIndex 3, a joiner goes in as index -1,
    // joinFrame 7 and comes out as index 3, joinFrame 7.
    Membership proposal = *m_currentMembership;
    for (const auto& [id, request] : m_pendingJoinRequests)
        proposal.members.push_back(MemberInfo{request.m_memberGUID, -1, m_nextCompleteFrameIndex});
    m_pendingJoinRequests.clear();
    std::vector<NetValue> payloads;
    // Messages already queued go out in the same contribution, ahead of the proposal. Left in the
    // queue, they would have to wait for another frame.
    payloads.swap(m_sendQueue);
    payloads.emplace_back(std::move(proposal));
    // Hashed over the current members. Joiners have no part in the hash, so a member that never
    // heard the request still contributes to the same version, and the frame can complete.
    MakeContribution(std::move(payloads), *m_currentMembership);
}

bool NetMultiMessageStream::TryCompleteJoin(std::int32_t frameIndex) {
    // Tries to enter the group with one stored frame. A joiner has no earlier frame to check
    // against, so it takes the member list from the proposals in the frame itself. On false the
    // frame stays stored, and the next contribution brings another try.
    auto it = m_pendingFrames.find(frameIndex);
    if (it == m_pendingFrames.end() || it->second.empty()) return false;
    const std::uint32_t hash = it->second.front().first;
    // The candidates, trusted contributions and host proposals below all point into this copy, so
    // it has to live to the end of the function, whatever leave handlers do to m_pendingFrames
    // meanwhile.
    const ContributionSet set = it->second.front().second;

    // Nothing can be checked before we know the members. A proposal whose
    // contributor is listed in it under its own id names them; the host's
    // is the one taken (the host named by SetHostClientID, else the lowest
    // index of a list every such proposal agrees on).
    struct Candidate {
        const Contribution* c;
        const Membership* m;
        GuidData contributor;
    };
    std::vector<Candidate> candidates;
    for (const auto& c : set) {
        for (const auto& p : c.payload.m_payloads) {
            const Membership* m = p.As<Membership>();
            if (!m) continue;
            for (const auto& e : m->members)
                if (e.index == c.payload.m_senderIndex && e.guid && (!c.from || SameId(e.guid, *c.from))) {
                    candidates.push_back({&c, m, e.guid->GetValues()});
                    break;
                }
        }
    }
    if (candidates.empty()) return false;
    const Candidate* chosen = nullptr;
    if (m_host) {
        for (const auto& k : candidates)
            if (k.contributor == *m_host) {
                chosen = &k;
                break;
            }
    } else {
        // Compares settled members only. Joiners at index -1 are left out because members may have
        // heard different join requests, which is no disagreement about who belongs to the group.
        auto baseOf = [](const Membership& m) {
            std::set<std::tuple<std::uint64_t, std::uint64_t, std::int32_t>> base;
            for (const auto& e : m.members)
                if (e.index != -1 && e.guid) base.emplace(e.guid->GetValues().v1, e.guid->GetValues().v2, e.index);
            return base;
        };
        const auto base = baseOf(*candidates.front().m);
        for (const auto& k : candidates)
            if (baseOf(*k.m) != base) return false;  // conflicting member lists: wait for a frame without
        // The lists are equal by now, so the first one is enough to find the lowest index. If that
        // member's own proposal isn't among the candidates, nothing is chosen and the join waits.
        const MemberInfo* lowest = HostOf(*candidates.front().m);
        for (const auto& k : candidates)
            if (lowest && k.c->payload.m_senderIndex == lowest->index) {
                chosen = &k;
                break;
            }
    }
    if (!chosen) return false;
    const Membership* reference = chosen->m;
    const MemberInfo* host = nullptr;
    for (const auto& e : reference->members)
        if (e.index == chosen->c->payload.m_senderIndex) host = &e;
    // A contribution with a sender id counts only if its index and that id belong to the same
    // entry of the chosen list.
    auto listed = [&](const Contribution& c) {
        if (!c.from) return true;
        return std::any_of(reference->members.begin(), reference->members.end(), [&](const MemberInfo& e) {
            return e.index == c.payload.m_senderIndex && SameId(e.guid, *c.from);
        });
    };
    std::vector<const Contribution*> trusted;
    std::vector<const Membership*> hostProposals;
    for (const auto& c : set) {
        if (!listed(c)) continue;
        trusted.push_back(&c);
        if (host && c.payload.m_senderIndex == host->index)
            for (const auto& p : c.payload.m_payloads)
                if (const Membership* m = p.As<Membership>()) hostProposals.push_back(m);
    }
    for (const auto& e : reference->members) {
        // Entries at index -1 are joiners like us, and nobody waits for a contribution from them
        // to the frame that admits them.
        if (e.index == -1) continue;
        const bool present = std::any_of(set.begin(), set.end(), [&](const Contribution& c) {
            return c.payload.m_senderIndex == e.index && listed(c);
        });
        if (!present) {
            Debug::Log("Member is missing - cannot complete join.");
            return false;
        }
    }
    // Does the step that the members do on this frame, starting from the host's list, so the index
    // we work out for ourselves is the one they give us. We can't have timed out on anybody yet,
    // hence false: only the host's marks remove a member here.
    Membership next = BuildNewMembership(*reference, Removals(trusted, host, false), hostProposals, frameIndex);
    const MemberInfo* me = nullptr;
    for (const auto& e : next.members)
        if (SameId(e.guid, m_localEndpoint->GetValues())) me = &e;
    // The host's proposal doesn't admit us in this frame, so we go on waiting and asking.
    if (!me) return false;

    m_state = State::Connected;
    m_myMemberIndex = me->index;
    m_currentMembership = std::move(next);
    // The received hash becomes the start of our own chain. FrameHash seeds the next frame with
    // it; without it our first contribution would go to a version that no other member has.
    m_completedFrameHashes[frameIndex] = hash;
    m_nextCompleteFrameIndex = frameIndex + 1;
    m_nextFrameIsPending = false;
    m_tickTime = IdleUpdateInterval;
    m_pendingFrameTimeouts.clear();
    m_timeoutProposals.clear();
    // Now that the members are known, keep only what they sent.
    auto node = m_pendingFrames.extract(frameIndex);
    PurgeUnverified(node.mapped());
    MergeInto(m_completedFrames[frameIndex], std::move(node.mapped()));
    // Frames before the join frame are of no more use. Later ones stay, because members may
    // already have contributed to the frame that comes next.
    for (auto p = m_pendingFrames.begin(); p != m_pendingFrames.end();) {
        if (p->first < m_nextCompleteFrameIndex) {
            p = m_pendingFrames.erase(p);
        } else {
            PurgeUnverified(p->second);
            ++p;
        }
    }
    // What Send queued while we were waiting goes out now as our first contribution.
    SendQueue(false);
    return true;
}

// Members must get the same list from the same frame, so joiners are sorted by id before they
// receive consecutive indices, whatever order their requests came in. With nextMemberIndex 4,
// joiners B and A become A at 4 and B at 5. The counter only rises, so the index of a member that
// left isn't given to somebody else.
NetMultiMessageStream::Membership NetMultiMessageStream::BuildNewMembership(
    const Membership& base, const std::set<std::int32_t>& removed, const std::vector<const Membership*>& hostProposals,
    std::int32_t frameIndex) {
    std::vector<ClientGUID*> joiners;
    for (const Membership* p : hostProposals) {
        for (const auto& e : p->members) {
            if (e.index != -1 || e.joinFrame == -1 || !e.guid) continue;
            const bool seen = std::any_of(joiners.begin(), joiners.end(),
                                          [&](ClientGUID* j) { return SameId(j, e.guid->GetValues()); });
            if (!seen) joiners.push_back(e.guid);
        }
    }
    Membership result = base;
    // Joiners in base are still mere proposals. The loop at the end lists the host's joiners with
    // real indices.
    std::erase_if(result.members, [](const MemberInfo& e) { return e.index == -1; });

    if (!removed.empty()) {
        std::vector<MemberInfo> kept;
        for (const auto& e : result.members) {
            if (!removed.count(e.index)) {
                kept.push_back(e);
                continue;
            }
            const bool current = m_currentMembership &&
                                 std::any_of(m_currentMembership->members.begin(), m_currentMembership->members.end(),
                                             [&](const MemberInfo& m) { return SameId(m.guid, e.guid->GetValues()); });
            if (current) {
                // A member removed by this frame can't come back as a joiner in the same frame; it
                // has to ask again.
                std::erase_if(joiners, [&](ClientGUID* j) { return SameId(j, e.guid->GetValues()); });
            } else {
                Debug::LogError("Had to kick member " + std::to_string(e.index) + " on frame " +
                                std::to_string(frameIndex) + " - couldn't get join frame info");
            }
            // Handlers run while m_currentMembership still holds the old list, because the caller
            // stores the result only after this function has returned.
            RaiseClientLeave(e.guid, LeaveReason::Error);
        }
        result.members = std::move(kept);
    }

    std::sort(joiners.begin(), joiners.end(), GUIDComparer<ClientGUID>::Less{});
    for (ClientGUID* j : joiners) {
        // Already listed: a contradictory proposal must not list a client twice.
        const bool listed = std::any_of(result.members.begin(), result.members.end(),
                                        [&](const MemberInfo& m) { return SameId(m.guid, j->GetValues()); });
        if (listed) continue;
        // The counter stops at INT32_MAX, so the increment below can't overflow. The joiners that
        // remain are left out of the list.
        if (result.nextMemberIndex == INT32_MAX) {
            Debug::LogError("NetMultiMessageStream: member indices exhausted");
            break;
        }
        result.members.push_back(MemberInfo{j, result.nextMemberIndex, frameIndex});
        ++result.nextMemberIndex;
        // Now a member, so a request from it that is still queued here must not lead to another
        // proposal.
        std::erase_if(m_pendingJoinRequests, [&](const auto& p) { return SameId(j, p.first); });
    }
    return result;
}

// ---------------------------------------------------------------- frames

void NetMultiMessageStream::Send(const NetValue& payload) {
    // Payloads are queued in any state. They go out at once only when no frame is pending and no
    // join request waits, since ProcessJoinRequests takes the queue along with its proposal. Three
    // sends during a pending frame therefore share the next contribution.
    m_sendQueue.push_back(payload);
    if (m_state == State::Connected && m_pendingJoinRequests.empty() && !m_nextFrameIsPending) SendQueue(false);
}

void NetMultiMessageStream::SendQueue(bool allowEmpty) {
    // An empty contribution is allowed when we answer a frame that another member started: it
    // can't complete without us, even if we have nothing to say.
    if (m_sendQueue.empty() && !allowEmpty) return;
    if (!m_currentMembership) return;
    std::vector<NetValue> payloads;
    // The queue is emptied before the contribution is made. Loop-back can complete the frame
    // inside that call and come back to SendQueue, which would otherwise send the same payloads
    // twice.
    payloads.swap(m_sendQueue);
    MakeContribution(std::move(payloads), *m_currentMembership);
}

// Hashes the ids of settled members in list order, seeded with the previous frame's hash XOR the
// frame index. A member marked with joinFrame -1 is skipped, so a removal proposal forms another
// version of the same frame, while joiners at index -1 leave the hash unchanged. Members 1, 2, 3
// with 3 marked hash like a list of just 1 and 2.
std::uint32_t NetMultiMessageStream::FrameHash(std::int32_t frameIndex, const Membership& membership) const {
    if (frameIndex == 0) return 0;
    std::vector<std::uint8_t> bytes;
    for (const auto& m : membership.members) {
        if (m.index == -1 || m.joinFrame == -1 || !m.guid) continue;
        const auto b = m.guid->Bytes();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    std::uint32_t previous = 0;
    if (auto it = m_completedFrameHashes.find(frameIndex - 1); it != m_completedFrameHashes.end())
        previous = it->second;
    return MurmurHash::Hash(bytes, previous ^ static_cast<std::uint32_t>(frameIndex));
}

void NetMultiMessageStream::Publish(const FramePayload& frame) { RelayNode::Publish(m_stream, NetValue(frame), true); }

void NetMultiMessageStream::MakeContribution(std::vector<NetValue> payloads, const Membership& membership) {
    const std::int32_t f = m_nextCompleteFrameIndex;
    const std::uint32_t hash = FrameHash(f, membership);
    // Must be set before Publish: loop-back can run HandleFrame inside the call, and
    // ProcessCompletedFrames does nothing unless a frame is pending, so the frame of a lone member
    // wouldn't complete there.
    m_nextFrameIsPending = true;
    const bool timed = std::any_of(m_pendingFrameTimeouts.begin(), m_pendingFrameTimeouts.end(),
                                   [&](const auto& t) { return t.first == hash; });
    // A version that is already being timed keeps its count, so contributing to it again doesn't
    // restart the wait for silent members.
    if (!timed) m_pendingFrameTimeouts.emplace_back(hash, 0);
    // Only ever brings the next tick forward, so that an idle stream starts its resends in time.
    m_tickTime = std::min(m_tickTime, UnblockResendInterval);

    FramePayload frame;
    frame.m_senderIndex = m_myMemberIndex;
    frame.m_frameIndex = f;
    frame.m_frameHash = hash;
    frame.m_senderType = SenderType::NormalSend;
    frame.m_payloads = std::move(payloads);
    Publish(frame);
    // Loop-back has normally stored it already; this copy then is a duplicate.
    if (auto copy = DeepCopyViaNetSerialize(frame)) HandleFrame(std::move(*copy), std::nullopt);
}

void NetMultiMessageStream::OnRelayPacket(MemoryStream& packet) {
    const auto bytes = packet.GetBuffer();
    std::size_t payloadSize = bytes.size();
    Sender from;
    // A packet from the network ends with its tail: our stream id, the
    // sender's client id, the data trailer. Local loop-back has no tail.
    if (bytes.size() >= RelayPackets::kDataTailSize) {
        const auto tail = RelayPackets::ReadDataTail(bytes);
        const auto trailer = RelayPackets::ReadTrailer(bytes);
        if (tail && trailer && trailer->type == RelayPacketType::Data && tail->first == m_stream->Bytes()) {
            from = GUID::ArrayToVals(tail->second, 0);
            // The tail isn't part of the serialised value, so its size comes off before the
            // payload is read.
            payloadSize -= RelayPackets::kDataTailSize;
        }
    }
    // Anyone may send on a group stream: the ids a packet brings are kept
    // only once its sender proved to be one this stream listens to
    // (declared first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        MemoryStream payload(bytes.first(payloadSize));
        value = NetSerialize::Deserialize(payload);
    } catch (const std::exception& e) {
        // At most one line a second: a flood of garbage must not flood the log.
        ++m_droppedSinceLog;
        const double now = Engine::Time::realtimeSinceStartup();
        if (now - m_lastDropLog_s >= kDropLogInterval_s) {
            Debug::LogWarning("NetMultiMessageStream: dropped " + std::to_string(m_droppedSinceLog) +
                              " malformed packet(s); last: " + e.what());
            m_droppedSinceLog = 0;
            m_lastDropLog_s = now;
        }
        return;
    }
    if (const auto* request = value.As<JoinRequest>()) {
        if (HandleJoinRequest(*request, from)) tentative.Keep();
    } else if (const auto* frame = value.As<FramePayload>()) {
        // HandleFrame checks this as well, but the ids have to be kept or dropped before anything
        // is stored, and MakeContribution calls HandleFrame without coming through here.
        if (!AcceptFrame(*frame, from)) return;
        if (m_state == State::WaitingToJoin && !JoinerMayRead(from)) {
            // We can't tell yet whether this sender is a member. The raw packet is parked rather
            // than the parsed value, because the value's ids are not kept, and it is parsed afresh
            // later. When the store is full, the oldest packet gives way.
            if (m_parked.size() >= kMaxParkedFrames) m_parked.pop_front();
            m_parked.emplace_back(bytes.begin(), bytes.end());
            return;
        }
        tentative.Keep();
        const bool fromHost = from && m_host && *from == *m_host;
        // Noted before HandleFrame, which may complete the join and change the state.
        const bool joining = m_state == State::WaitingToJoin;
        HandleFrame(*frame, from);
        // Two events can settle who a parked sender is: a frame from the host, which may list it,
        // or the completed join. Packets from senders that are still unknown are simply parked
        // again.
        if (joining && (fromHost || m_state != State::WaitingToJoin)) ReadParked();
    }
}

bool NetMultiMessageStream::JoinerMayRead(const Sender& from) const {
    // Without a named host nothing tells members from strangers before the
    // join completes: every frame is read, within the joiner's caps.
    if (!from || !m_host || *from == *m_host) return true;
    // With a named host, another sender is read only after a proposal that came from this host has
    // listed its id.
    for (const auto& [index, versions] : m_pendingFrames)
        for (const auto& [hash, set] : versions)
            for (const auto& c : set) {
                if (!c.from || *c.from != *m_host) continue;
                for (const auto& p : c.payload.m_payloads)
                    if (const Membership* m = p.As<Membership>())
                        for (const auto& e : m->members)
                            if (SameId(e.guid, *from)) return true;
            }
    return false;
}

void NetMultiMessageStream::ReadParked() {
    std::deque<std::vector<std::uint8_t>> parked;
    // Swapped out first, because OnRelayPacket may park a packet again, which would otherwise
    // change the queue under the loop.
    parked.swap(m_parked);
    for (auto& bytes : parked) {
        MemoryStream packet(std::move(bytes));
        OnRelayPacket(packet);
    }
}

bool NetMultiMessageStream::Verified(const Contribution& c) const {
    if (!c.from) return true;
    const MemberInfo* m = MemberByIndex(c.payload.m_senderIndex);
    return m && SameId(m->guid, *c.from);
}

void NetMultiMessageStream::PurgeUnverified(FrameVersions& versions) const {
    for (auto& [hash, set] : versions) {
        // Keeps the first contribution for each index whose sender id matches the member list. It
        // needs m_currentMembership, so TryCompleteJoin calls it only after that is set.
        ContributionSet kept;
        for (auto& c : set) {
            if (!Verified(c)) continue;
            if (FindBySender(kept, c.payload.m_senderIndex)) continue;
            kept.push_back(std::move(c));
        }
        set = std::move(kept);
    }
}

bool NetMultiMessageStream::AcceptFrame(const FramePayload& frame, const Sender& from) {
    // Identifiers a frame makes us use must be present.
    for (const auto& p : frame.m_payloads) {
        if (const auto* m = p.As<Membership>()) {
            for (const auto& e : m->members)
                if (!e.guid) return false;
        } else if (const auto* r = p.As<RemoveMember>()) {
            if (!r->memberGUID) return false;
        }
    }
    if (m_state == State::Connected) {
        // Limits how far ahead of the current frame m_pendingFrames can be filled.
        if (frame.m_frameIndex > m_nextCompleteFrameIndex + kMaxFramesAhead) return false;
        if (frame.m_frameIndex < m_nextCompleteFrameIndex) {
            // A complete frame: the asker may have left since, so check it
            // against what it contributed to that frame.
            auto it = m_completedFrames.find(frame.m_frameIndex);
            if (it == m_completedFrames.end()) return false;
            const ContributionSet* set = FindSet(it->second, frame.m_frameHash);
            const Contribution* stored = set ? FindBySender(*set, frame.m_senderIndex) : nullptr;
            return stored && (!from || stored->from == from);
        }
        // Every member speaks only for itself: the sender index must be the
        // packet sender's. Members re-provide their own contributions; only
        // the contribution of one that may have gone since (a leaver's last
        // frame) is taken from another member, and only as an answer to the
        // frame we are blocked on, from a member we hold a contribution to
        // that same frame from.
        if (from) {
            const MemberInfo* m = MemberByIndex(frame.m_senderIndex);
            if (!m) return false;
            if (!SameId(m->guid, *from) &&
                (frame.m_senderType != SenderType::ProvidingUnblocking || !AcceptForwarded(frame, *from)))
                return false;
        }
        return true;
    }
    // A joiner has no list to check indices against, so it takes the frame now and leaves the
    // sorting out to TryCompleteJoin and PurgeUnverified. In the other states frames are refused.
    return m_state == State::WaitingToJoin;
}

NetMultiMessageStream::ContributionSet* NetMultiMessageStream::FindSet(FrameVersions& versions, std::uint32_t hash) {
    for (auto& [h, set] : versions)
        if (h == hash) return &set;
    return nullptr;
}

const NetMultiMessageStream::Contribution* NetMultiMessageStream::FindBySender(const ContributionSet& set,
                                                                               std::int32_t senderIndex) {
    for (const auto& c : set)
        if (c.payload.m_senderIndex == senderIndex) return &c;
    return nullptr;
}

// Stores a contribution under its frame index and hash, then tries to complete the join or the
// current frame. A contribution to a frame already completed isn't stored; it matters only if it
// asks for the others' contributions.
void NetMultiMessageStream::HandleFrame(FramePayload frame, const Sender& from) {
    if (!AcceptFrame(frame, from)) return;
    // Copied out because the frame itself is moved into the store further down.
    const std::int32_t f = frame.m_frameIndex;
    const std::uint32_t hash = frame.m_frameHash;

    // Everyone contributes to a frame as soon as it sees another member start it.
    if (m_state == State::Connected && frame.m_senderIndex != m_myMemberIndex && !m_nextFrameIsPending &&
        m_pendingJoinRequests.empty() && f == m_nextCompleteFrameIndex)
        SendQueue(true);

    if (f >= m_nextCompleteFrameIndex) {
        auto versionsIt = m_pendingFrames.find(f);
        if (versionsIt == m_pendingFrames.end()) {
            // When a joiner's store is full, one frame makes room for the new one. It can afford
            // that, as a single frame with the contributions it needs is enough to join.
            if (m_state == State::WaitingToJoin && m_pendingFrames.size() >= kMaxJoinerFrames)
                m_pendingFrames.erase(m_pendingFrames.begin());
            versionsIt = m_pendingFrames.emplace(f, FrameVersions{}).first;
        }
        if (!FindSet(versionsIt->second, hash)) {
            if (versionsIt->second.size() >= kMaxHashesPerFrame) return;
            versionsIt->second.emplace_back(hash, ContributionSet{});
        }
        if (frame.m_senderType == SenderType::RequireUnblocking) {
            // Publishing the answers can re-enter this function by loop-back and change the stored
            // set, so they are sent from a copy.
            const ContributionSet snapshot = *FindSet(versionsIt->second, hash);
            SendUnblockingResponses(snapshot, frame.m_senderIndex);
        }
        // Responses may have run our own handling again: look the set up anew.
        versionsIt = m_pendingFrames.find(f);
        if (versionsIt == m_pendingFrames.end()) return;
        ContributionSet* set = FindSet(versionsIt->second, hash);
        if (!set) return;
        // Once connected, the first contribution for an index stands. While joining, two clients
        // may claim the same index, and both are kept until the member list shows which one is
        // right.
        const bool duplicate = std::any_of(set->begin(), set->end(), [&](const Contribution& c) {
            return c.payload.m_senderIndex == frame.m_senderIndex && (m_state == State::Connected || c.from == from);
        });
        if (duplicate) return;
        if (set->size() >= kMaxContributionsPerSet) return;
        // A forwarded copy, once accepted, is recorded as its contributor's.
        Sender recorded = from;
        if (from && m_state == State::Connected)
            if (const MemberInfo* m = MemberByIndex(frame.m_senderIndex)) recorded = m->guid->GetValues();
        set->push_back(Contribution{std::move(frame), recorded});

        if (m_state == State::WaitingToJoin) {
            TryCompleteJoin(f);
            return;
        }
        // A contribution to a later frame just waits in the store. It counts when that frame is
        // the current one and a further contribution, such as our own, brings the next try.
        if (m_state == State::Connected && f == m_nextCompleteFrameIndex) ProcessCompletedFrames();
        return;
    }

    // The asker is still blocked on a frame that we have completed, so it gets the other members'
    // contributions from the store.
    if (frame.m_senderType == SenderType::RequireUnblocking) {
        auto it = m_completedFrames.find(f);
        if (it == m_completedFrames.end()) return;
        const ContributionSet* set = FindSet(it->second, hash);
        if (!set) return;
        const ContributionSet snapshot = *set;
        SendUnblockingResponses(snapshot, frame.m_senderIndex);
    }
}

// Publishes stored contributions again as answers, without the asker's own. The sender index
// remains the original contributor's, which is why a connected receiver puts an answer sent on
// behalf of another member through AcceptForwarded.
void NetMultiMessageStream::SendUnblockingResponses(const ContributionSet& set,
                                                    std::optional<std::int32_t> excludeSender) {
    for (const auto& c : set) {
        if (excludeSender && c.payload.m_senderIndex == *excludeSender) continue;
        FramePayload again = c.payload;
        again.m_senderType = SenderType::ProvidingUnblocking;
        Publish(again);
    }
}

// Returns the members this version can't complete without: the current list less those that
// Removals names. It also has a side effect: if a proposal in the set names a version we are
// waiting on, a wait count from 41 to 79 is set to 79, so 50 becomes 79 while 40 stays.
std::vector<NetMultiMessageStream::MemberInfo> NetMultiMessageStream::RequiredMembers(const ContributionSet& set) {
    std::vector<MemberInfo> required;
    if (!m_currentMembership) return required;
    std::optional<std::uint32_t> blocked;
    std::vector<const Contribution*> contributions;
    for (const auto& member : m_currentMembership->members) {
        const Contribution* c = FindBySender(set, member.index);
        if (!c) continue;
        contributions.push_back(c);
        for (const auto& p : c->payload.m_payloads)
            if (const Membership* m = p.As<Membership>()) blocked = m->blockedFramesHash;
    }
    const std::set<std::int32_t> marked = Removals(contributions, HostMember(), OurTimeoutIn(set));
    // Someone else already timed out on the frame we are blocked on: propose
    // the same removal on our next tick rather than wait the full time.
    if (blocked)
        for (auto& [hash, count] : m_pendingFrameTimeouts)
            if (hash == *blocked && count >= 41 && count <= 79) count = 79;
    for (const auto& member : m_currentMembership->members)
        if (!marked.count(member.index)) required.push_back(member);
    return required;
}

void NetMultiMessageStream::ProcessCompletedFrames() {
    // Without a contribution of our own there is no pending frame, and nothing may complete.
    if (!m_nextFrameIsPending) return;
    const std::int32_t n = m_nextCompleteFrameIndex;
    if (!TryCompleteNextFrame()) return;
    // Completed frames are kept, because members that are behind and joiners that missed their
    // join frame are answered from them.
    if (auto node = m_pendingFrames.extract(n)) MergeInto(m_completedFrames[n], std::move(node.mapped()));
    // Cleared only after the payloads were delivered. A handler that sends a reply therefore just
    // adds to the queue, and the reply goes out with the next frame below.
    m_nextFrameIsPending = false;
    m_nextCompleteFrameIndex = n + 1;
    m_tickTime = IdleUpdateInterval;
    m_pendingFrameTimeouts.clear();
    m_timeoutProposals.clear();
    // The frame may have removed us, in which case ProcessLeavers has killed the stream and
    // nothing more is to be sent.
    if (m_state != State::Connected) return;
    // Joins come first because their proposal carries the queue along. SendQueue is left for the
    // case that no join has started a frame.
    ProcessJoinRequests();
    if (!m_nextFrameIsPending) SendQueue(false);
}

// Picks the first version to which all its required members have contributed and applies it:
// payloads first, then the host's membership proposals, then the leavers. Payloads follow the
// order of the member list and not that of arrival, so members completing the same version deliver
// the same sequence.
bool NetMultiMessageStream::TryCompleteNextFrame() {
    const std::int32_t n = m_nextCompleteFrameIndex;
    auto it = m_pendingFrames.find(n);
    if (it == m_pendingFrames.end()) return false;
    std::optional<std::uint32_t> completedHash;
    ContributionSet set;
    std::vector<MemberInfo> required;
    for (const auto& [hash, candidate] : it->second) {
        auto members = RequiredMembers(candidate);
        // A version that removes this member is not ours to complete: we are
        // here to see it, and a lone member must not be able to evict the rest.
        const bool includesMe = std::any_of(members.begin(), members.end(),
                                            [&](const MemberInfo& m) { return m.index == m_myMemberIndex; });
        if (!includesMe) continue;
        const bool complete = std::all_of(members.begin(), members.end(), [&, &c = candidate](const MemberInfo& m) {
            return FindBySender(c, m.index) != nullptr;
        });
        if (complete) {
            completedHash = hash;
            // A copy, since handlers called during delivery may change the stored frames while
            // pointers into this set are still in use.
            set = candidate;
            required = std::move(members);
            break;
        }
    }
    if (!completedHash) return false;
    // The next frame's hash is seeded with this one. Members that completed different versions
    // here would from then on contribute to different versions.
    m_completedFrameHashes[n] = *completedHash;

    // Membership changes are the host's (see the header), judged by the host
    // of the frame's start: delivering its payloads may change the host.
    const MemberInfo* host = HostMember();
    std::vector<const Contribution*> contributions;
    std::vector<const Membership*> hostProposals;
    std::vector<std::pair<const Membership*, MemberInfo>> others;
    for (const auto& member : required) {
        const Contribution* c = FindBySender(set, member.index);
        if (!c) continue;
        contributions.push_back(c);
        for (const auto& p : c->payload.m_payloads)
            if (const auto* m = p.As<Membership>()) {
                if (host && member.index == host->index)
                    hostProposals.push_back(m);
                else
                    others.emplace_back(m, member);
            }
    }
    const std::set<std::int32_t> removed = Removals(contributions, host, OurTimeoutIn(set));
    // Has to come before the new list is built, because the warning compares the proposals with
    // m_currentMembership.
    for (const auto& [m, by] : others) WarnIgnoredProposal(*m, by, removed, hostProposals, n);
    const bool anyProposal = !hostProposals.empty() || !others.empty();

    std::vector<std::pair<ClientGUID*, LeaveReason>> leavers;
    for (const auto& member : required) {
        const Contribution* c = FindBySender(set, member.index);
        if (!c) continue;
        for (const auto& p : c->payload.m_payloads) {
            if (p.As<Membership>()) {
                continue;
            } else if (const auto* r = p.As<RemoveMember>()) {
                const GuidData who = r->memberGUID->GetValues();
                const bool recorded = std::any_of(leavers.begin(), leavers.end(),
                                                  [&](const auto& l) { return SameId(l.first, who); });
                // A client named by several removals in one frame is reported once, with the
                // reason that came first.
                if (recorded) continue;
                // Anyone may leave; only the host may remove someone else.
                if (!SameId(member.guid, who) && !(member.guid && MayRemoveOthers(member.guid->GetValues()))) {
                    Debug::LogWarning("Ignoring removal of " + r->memberGUID->ToString() + " asked by member " +
                                      std::to_string(member.index) + ", who is not the host");
                    continue;
                }
                Debug::Log("Adding " + r->memberGUID->ToString() + " to leavers list because " +
                           ReasonName(r->reason));
                leavers.emplace_back(r->memberGUID, r->reason);
            } else {
                Deliver(p, member.guid);
            }
        }
    }
    if (anyProposal && m_currentMembership) {
        // A copy, as leave handlers run inside BuildNewMembership before its result replaces this
        // list.
        const Membership base = *m_currentMembership;
        m_currentMembership = BuildNewMembership(base, removed, hostProposals, n);
    }
    if (!leavers.empty()) {
        std::vector<std::pair<GuidData, LeaveReason>> ids;
        for (const auto& [who, reason] : leavers) ids.emplace_back(who->GetValues(), reason);
        // Raise with the identifier objects the frame carried.
        if (!m_onClientLeave.empty() && m_currentMembership)
            for (const auto& [who, reason] : leavers) {
                // BuildNewMembership has already announced the members that the proposal removed,
                // so only leavers still on the list are raised here. That is also why this comes
                // before ProcessLeavers takes them off.
                const bool member = std::any_of(m_currentMembership->members.begin(),
                                                m_currentMembership->members.end(),
                                                [&w = who](const MemberInfo& m) { return SameId(m.guid, w->GetValues()); });
                if (member) RaiseClientLeave(who, reason);
            }
        ProcessLeavers(ids);
    }
    return true;
}

void NetMultiMessageStream::ProcessLeavers(const std::vector<std::pair<GuidData, LeaveReason>>& leavers) {
    Debug::Log("Attempting to purge " + std::to_string(leavers.size()) + " missing members");
    std::size_t purged = 0;
    if (m_currentMembership) {
        auto& members = m_currentMembership->members;
        purged = static_cast<std::size_t>(std::erase_if(members, [&](const MemberInfo& m) {
            return std::any_of(leavers.begin(), leavers.end(), [&](const auto& l) { return SameId(m.guid, l.first); });
        }));
    }
    Debug::Log("Purged " + std::to_string(purged) + " members");
    const GuidData me = m_localEndpoint->GetValues();
    // Our own id among the leavers ends the stream, whether we asked to leave or were removed. The
    // state is then Killed, not Left.
    if (std::any_of(leavers.begin(), leavers.end(), [&](const auto& l) { return l.first == me; })) Kill();
}

void NetMultiMessageStream::Deliver(const NetValue& payload, ClientGUID* from) {
    // General handlers run first, then the receiver registered for the payload's type. An
    // exception ends the delivery of this payload, typed receiver included, but the rest of the
    // frame goes on, since the frame must still be completed.
    try {
        const auto handlers = m_onReceive;
        for (const auto& h : handlers) h(payload, from);
        if (const DynamicTypeInfo* info = payload.Info()) {
            auto it = m_typedReceivers.find(info->type);
            if (it != m_typedReceivers.end()) {
                // Copied, so that the receiver may replace or remove its own registration while it
                // runs.
                const auto receiver = it->second;
                receiver(payload, from);
            }
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in NetReliable message handler : ") + e.what());
    }
}

// ---------------------------------------------------------------- tick

void NetMultiMessageStream::DoUpdates() { DoUpdates(static_cast<float>(Engine::Time::unscaledDeltaTime())); }

void NetMultiMessageStream::DoUpdates(float dt) {
    ClassState& state = Class();
    const auto snapshot = state.m_streams;
    bool anyKilled = false;
    for (NetMultiMessageStream* s : snapshot) {
        // A tick may have destroyed a stream later in the list.
        if (std::find(state.m_streams.begin(), state.m_streams.end(), s) == state.m_streams.end()) continue;
        if (s->m_state == State::Killed) {
            anyKilled = true;
            continue;
        }
        s->m_tickTime -= dt;
        if (s->m_tickTime < 0) {
            // Set before Tick, which chooses its own interval when connected or joining; in other
            // states this value stays.
            s->m_tickTime = kInitialTickTime;
            s->Tick();
        }
    }
    // A killed stream stays on the list, where Unkill finds its ticks still running, until more
    // than kKilledQueueLimit payloads have gathered in its queue. It is only taken off the list,
    // not destroyed.
    if (anyKilled)
        std::erase_if(state.m_streams, [](NetMultiMessageStream* s) {
            return s->m_state == State::Killed && s->m_sendQueue.size() > kKilledQueueLimit;
        });
}

void NetMultiMessageStream::Tick() {
    switch (m_state) {
        case State::Connected:
            // Set before the two calls, because they can complete the frame, which sets
            // IdleUpdateInterval. Setting it afterwards would overwrite that.
            m_tickTime = UnblockResendInterval;
            ResendBlockedContributions();
            CheckBlockedMembers();
            break;
        case State::WaitingToJoin:
            SendJoinRequest();
            m_tickTime = JoinRetryInterval;
            break;
        default:
            break;
    }
}

// Sends our contributions to the pending frame again, marked RequireUnblocking. This does two
// things at once: whoever missed ours gets it, and whoever holds others' contributions to the same
// version is asked for them.
void NetMultiMessageStream::ResendBlockedContributions() {
    if (!m_nextFrameIsPending) return;
    auto it = m_pendingFrames.find(m_nextCompleteFrameIndex);
    if (it == m_pendingFrames.end()) return;
    // Collected before anything is published, since loop-back may change m_pendingFrames during
    // the sends.
    std::vector<FramePayload> mine;
    for (const auto& [hash, set] : it->second)
        if (const Contribution* c = FindBySender(set, m_myMemberIndex)) mine.push_back(c->payload);
    for (auto& frame : mine) {
        frame.m_senderType = SenderType::RequireUnblocking;
        Publish(frame);
    }
}

// Counts ticks for each version we contributed to, and proposes a version without the silent
// members when a count reaches TicksBeforeDisconnect. The test is for equality, so a version leads
// to one proposal at most, although its count keeps rising.
void NetMultiMessageStream::CheckBlockedMembers() {
    if (!m_nextFrameIsPending || !m_currentMembership) return;
    const std::int32_t f = m_nextCompleteFrameIndex;
    // MakeContribution adds timeouts and a completed frame clears them, so the loop runs over a
    // copy of the hashes and looks each entry up again.
    std::vector<std::uint32_t> hashes;
    for (const auto& t : m_pendingFrameTimeouts) hashes.push_back(t.first);
    for (std::uint32_t hash : hashes) {
        // A completion while we proposed clears the timeouts: nothing more to do.
        if (!m_nextFrameIsPending || m_nextCompleteFrameIndex != f) return;
        auto t = std::find_if(m_pendingFrameTimeouts.begin(), m_pendingFrameTimeouts.end(),
                              [&](const auto& e) { return e.first == hash; });
        if (t == m_pendingFrameTimeouts.end()) continue;
        if (++t->second != TicksBeforeDisconnect) continue;

        auto versions = m_pendingFrames.find(f);
        if (versions == m_pendingFrames.end()) continue;
        const ContributionSet* found = FindSet(versions->second, hash);
        if (!found) continue;
        const ContributionSet set = *found;
        const Contribution* own = FindBySender(set, m_myMemberIndex);
        if (!own) continue;

        Membership marked = *m_currentMembership;
        std::vector<std::int32_t> missing;
        for (auto& m : marked.members)
            if (!FindBySender(set, m.index)) {
                missing.push_back(m.index);
                m.joinFrame = -1;
            }
        // The new version has to carry our original payloads too. Only one version of the frame is
        // completed, and messages left behind in the other would never be delivered.
        auto copy = DeepCopyViaNetSerialize(own->payload);
        if (!copy) continue;
        std::vector<NetValue> payloads = std::move(copy->m_payloads);
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < payloads.size(); ++i)
            if (payloads[i].Is<Membership>()) last = i;
        Membership proposal;
        // If our contribution already held a proposal, the removal marks go into its last one, so
        // that the joiners it names aren't lost. Otherwise the marked copy of the current list is
        // used.
        if (last) {
            proposal = *payloads[*last].As<Membership>();
            for (auto& e : proposal.members)
                if (std::find(missing.begin(), missing.end(), e.index) != missing.end()) e.joinFrame = -1;
        } else {
            proposal = std::move(marked);
        }
        // Tells the other members which version we are blocked on; RequiredMembers uses it to
        // shorten their own wait.
        proposal.blockedFramesHash = hash;
        if (last) {
            payloads[*last] = NetValue(proposal);
        } else {
            payloads.emplace_back(proposal);
        }
        // Recorded before the contribution is made, since loop-back may judge the new version at
        // once. Without this entry OurTimeoutIn is false, and with a silent host Removals would
        // then ignore the marks.
        m_timeoutProposals.insert(FrameHash(f, proposal));
        // Hashed over the proposal, which gives a version of its own without the marked members.
        // If host 1 falls silent among members 1, 2 and 3, then 2 and 3 both hash the list {2, 3}
        // and both mark 1. Their contributions meet in one version, Removals finds the common mark
        // {1}, and the frame completes with 2 and 3 alone.
        MakeContribution(std::move(payloads), proposal);
    }
}

// ---------------------------------------------------------------- diagnostics

std::string NetMultiMessageStream::MyID() const {
    // A negative index means that no member index has been assigned yet.
    return m_localEndpoint->ToShortString() + ":" + (m_myMemberIndex >= 0 ? std::to_string(m_myMemberIndex) : "noMI");
}

void NetMultiMessageStream::DumpLog() const {
    char tick[32];
    // Bounded by the buffer's size, so a very large value is cut short and never written past its
    // end.
    std::snprintf(tick, sizeof tick, "%.2f", static_cast<double>(m_tickTime));
    Debug::Log(MyID() + " " + StateName(m_state) + " " + (m_nextFrameIsPending ? "pending" : "idle") +
               " nextFrame " + std::to_string(m_nextCompleteFrameIndex) + " tick " + tick + " members " +
               std::to_string(m_currentMembership ? m_currentMembership->members.size() : 0));
}

}  // namespace Zorvik
