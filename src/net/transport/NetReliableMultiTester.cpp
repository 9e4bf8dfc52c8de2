/*
 * Plays a randomised scenario on one group of streams: members are added one at a time, send text,
 * and one is silenced for a while. UpdateTest runs the streams on every call but acts only when
 * its countdown runs out. It then either fills one empty slot and returns, or gives each member a
 * chance to send and advances the kill count. Slots, countdown, counters and random generator all
 * live in ClassState, and the first step starts the test by itself.
 */
#include "net/transport/NetReliableMultiTester.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

float Random01(std::mt19937& rng) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }

// The pattern yields 19 characters plus the terminator, which fits the 32-byte buffer.
std::string LocalDateTimeText() {
    const std::tm now = Engine::Time::LocalNow();
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &now);
    return text;
}

}  // namespace

NetReliableMultiTester::ClassState::ClassState(Engine::Runtime& runtime) {
    GUID::State();
    runtime.Service<GUIDS<ClientGUID>>();
    runtime.Service<GUIDS<StreamGUID>>();
    runtime.Service<RelayNode::ClassState>();
    runtime.Service<NetMultiMessageStream::ClassState>();
    runtime.Service<NetReliableUpdater::ClassState>();
}

NetReliableMultiTester::ClassState& NetReliableMultiTester::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

void NetReliableMultiTester::StartTest() {
    ClassState& s = Class();
    s.m_testStarted = true;
    for (auto& m : s.m_members) m.reset();
    s.m_testStream = StreamGUID::GetGlobal("ihefwiuhfeiuehf", "2.10");
    s.m_timeToNextEvent = 1.0f;
}

void NetReliableMultiTester::UpdateTest() { UpdateTest(static_cast<float>(Engine::Time::unscaledDeltaTime())); }

void NetReliableMultiTester::UpdateTest(float dt) {
    ClassState& s = Class();
    if (!s.m_testStarted) StartTest();
    NetMultiMessageStream::DoUpdates(dt);
    // With dt at 0.016 the initial 1.0 s lasts 63 steps, since 62 of them still leave 0.008 s.
    s.m_timeToNextEvent -= dt;
    if (s.m_timeToNextEvent > 0) return;

    // The size test comes first, so a full group draws no random number here. Otherwise about one
    // event in ten adds a member.
    if (s.m_numActiveMembers <= totalNumMembers - 1 && Random01(s.m_random) > 0.9f) {
        for (int i = 0; i < totalNumMembers; ++i) {
            auto& slot = s.m_members[static_cast<std::size_t>(i)];
            if (slot) continue;
            Engine::Debug::Log("Adding " + std::to_string(i));
            const bool first = s.m_numActiveMembers == 0;
            ++s.m_numActiveMembers;
            // Members in one client need ids of their own, or a joiner would
            // count as admitted already and never get in.
            ClientGUID* id = ClientGUID::MakeNew("NetReliableMultiTester" + std::to_string(i));
            slot = std::make_unique<NetMultiMessageStream>(s.m_testStream, id);
            slot->AddOnReceive(
                NetMultiMessageStream::ReceiveFunc(HandlerKey(&s, 1), [](const NetValue&, ClientGUID*) {}));
            if (first) {
                slot->Create();
            } else {
                slot->Join();
            }
            break;
        }
        // The time to the next event stays: the next frame comes back here.
        return;
    }

    for (int i = 0; i < totalNumMembers; ++i) {
        auto& slot = s.m_members[static_cast<std::size_t>(i)];
        // An empty slot draws no random number; a filled one sends in about one event of twenty.
        if (slot && Random01(s.m_random) > 0.95f)
            slot->Send(NetValue("Stream " + std::to_string(i) + " send " + LocalDateTimeText()));
    }
    // Events are at least 0.1 s apart, so the kill comes about 5 s after the group fills at the
    // earliest, and the revival 10 s or more after that.
    if (s.m_numActiveMembers == totalNumMembers) {
        ++s.m_killCount;
        if (s.m_killCount == kKillStep) {
            Engine::Debug::Log("KILL!");
            s.m_members[1]->Kill();
        } else if (s.m_killCount == kResurrectStep) {
            Engine::Debug::Log("Resurrect!");
            s.m_members[1]->Unkill();
        }
    }
    s.m_timeToNextEvent = 0.1f;
}

}  // namespace Zorvik
