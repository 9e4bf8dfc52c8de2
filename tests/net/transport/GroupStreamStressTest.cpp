#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetReliableMultiTester.h"
#include "support/RuntimeHarness.h"

using Zorvik::NetMultiMessageStream;
using Zorvik::NetReliableMultiTester;
using Zorvik::NetValue;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What one slot delivered, frame by frame.
using FrameLog = std::map<std::int32_t, std::vector<std::string>>;

}  // namespace

// The harness in one client: four members on one stream, random sends, one
// member killed and revived. Bounded: a fixed number of simulated frames.
TEST(GroupStreamStressTest, FourMembersFormAGroupSurviveAKillAndAgreeOnEveryFrame) {
    ZorvikTest::RuntimeHarness h;
    auto& state = NetReliableMultiTester::Class();
    std::vector<FrameLog> logs(NetReliableMultiTester::totalNumMembers);
    std::vector<bool> watched(NetReliableMultiTester::totalNumMembers, false);
    int framesToFill = -1;
    bool sentBeforeFirst = false;

    constexpr int kFrames = 60 * 60;  // one simulated minute
    for (int frame = 0; frame < kFrames; ++frame) {
        NetReliableMultiTester::UpdateTest(kFrame);
        for (int i = 0; i < NetReliableMultiTester::totalNumMembers; ++i) {
            auto& slot = state.m_members[static_cast<std::size_t>(i)];
            if (!slot || watched[static_cast<std::size_t>(i)]) continue;
            watched[static_cast<std::size_t>(i)] = true;
            if (i == 0 && slot->QueuedCount() != 0) sentBeforeFirst = true;
            slot->AddOnReceive(NetMultiMessageStream::ReceiveFunc(
                Zorvik::HandlerKey(&logs, static_cast<std::uintptr_t>(i) + 1),
                [&logs, &slot, i](const NetValue& v, Zorvik::ClientGUID*) {
                    if (const auto* s = v.As<std::string>())
                        logs[static_cast<std::size_t>(i)][slot->NextCompleteFrameIndex()].push_back(*s);
                }));
        }
        if (framesToFill < 0 && state.m_numActiveMembers == NetReliableMultiTester::totalNumMembers)
            framesToFill = frame;
    }
    EXPECT_FALSE(sentBeforeFirst);
    ASSERT_GE(framesToFill, 0);
    h.ExpectLoggedInOrder({"Adding 0", "Adding 1", "Adding 2", "Adding 3", "KILL!", "Resurrect!"});
    EXPECT_EQ(h.LogCount("KILL!"), 1);
    EXPECT_EQ(h.LogCount("Resurrect!"), 1);
    EXPECT_GE(state.m_killCount, NetReliableMultiTester::kResurrectStep);

    // The first added member made the group; the others joined it.
    EXPECT_EQ(state.m_members[0]->MyMemberIndex(), 1);
    for (int i = 0; i < NetReliableMultiTester::totalNumMembers; ++i) {
        const auto& s = *state.m_members[static_cast<std::size_t>(i)];
        EXPECT_TRUE(s.IsConnected()) << i;
        EXPECT_EQ(s.CurrentMembers(), state.m_members[0]->CurrentMembers()) << i;
    }
    // Every frame two members both delivered has the same payloads in the same order.
    std::size_t compared = 0;
    for (std::size_t i = 0; i < logs.size(); ++i)
        for (std::size_t j = i + 1; j < logs.size(); ++j)
            for (const auto& [f, texts] : logs[i])
                if (auto it = logs[j].find(f); it != logs[j].end()) {
                    EXPECT_EQ(texts, it->second) << "slots " << i << " " << j << " frame " << f;
                    ++compared;
                }
    EXPECT_GT(compared, 20u);
    h.ExpectNoErrors();
}
