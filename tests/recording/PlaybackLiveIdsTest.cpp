// The rules that keep a recording's members and keys off live ids, one by
// one: the playback filter refuses a recorded member that is this client,
// and a key from a file meets the key-id window live key blocks meet.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"
#include "recording/PlaybackFilter.h"
#include "storage/AES.h"
#include "support/RuntimeHarness.h"
#include "CraftedRecording.h"

using namespace Zorvik;
using namespace CraftedRecording;

TEST(PlaybackFilter, ARecordedMemberThatIsThisClientIsNoMemberAndItsPacketsDrop) {
    ZorvikTest::RuntimeHarness h;
    const Crafted k = MakeCrafted();
    const GuidData me = MyClientID()->GetValues();
    PlaybackFilter filter;
    filter.SetSession(k.session->GetValues(), std::vector<GuidData>{me, k.x->GetValues()});
    EXPECT_TRUE(filter.IsMember(k.x->GetValues()));
    EXPECT_FALSE(filter.IsMember(me)) << "the session block names this client";
    EXPECT_FALSE(filter.IsMember(k.stranger->GetValues()));
    EXPECT_EQ(filter.Check(Data(*k.announce, *MyClientID(), 0x25)), PlaybackFilter::Verdict::Drop);
    EXPECT_NE(filter.Check(Data(*k.announce, *k.x, 0x21)), PlaybackFilter::Verdict::Drop);
    EXPECT_TRUE(PlaybackFilter::IsLiveClient(me));
    EXPECT_FALSE(PlaybackFilter::IsLiveClient(k.x->GetValues()));
}

TEST(RecordedKeys, MeetTheKeyIdWindowOfLiveKeyBlocks) {
    ZorvikTest::RuntimeHarness h;
    const GuidData sender = MakeCrafted().x->GetValues();
    struct Row {
        std::int32_t id;
        bool taken;
    };
    // In order: each is judged against the ids held before it.
    const Row rows[] = {
        {3, true},                                    // the first: any id
        {3 + RelayNodeCrypt::kKeyIdWindow, true},     // at the window's edge
        {7000, false},                                // far above the highest held
        {-7000, false},                               // far below
        {3 + 2 * RelayNodeCrypt::kKeyIdWindow, true}, // within the window of the highest held
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(RelayNodeCrypt::InjectKey(sender, AES::GenerateKey(), row.id), row.taken);
        const RelayNodeCrypt::ClientKeys* keys = RelayNodeCrypt::KeysOf(sender);
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->allKeys.count(row.id) == 1, row.taken);
    }
}
