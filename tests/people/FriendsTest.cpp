#include <gtest/gtest.h>

#include "net/sessions/NetClient.h"
#include "people/FeaturedPeople.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

TEST(Friends, APendingChangeCountsBeforeTheSyncedState) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(Friends::IsBlocked("A"));  // no friends list: nobody
    auto* friends = Engine::GameObject::Create("Friends")->AddComponent<Friends>();
    friends->SetState("A", FriendState::BLOCKED);
    friends->SetState("B", FriendState::FRIEND);
    friends->SetState("C", FriendState::BLOCKED);
    friends->SetPendingState("C", FriendState::UNKNOWN);  // unblocked, not yet synced
    friends->SetPendingState("D", FriendState::BLOCKED);  // blocked, not yet synced
    struct Case {
        const char* id;
        bool blocked;
        bool isFriend;
    };
    for (const Case c : {Case{"A", true, false}, Case{"B", false, true}, Case{"C", false, false},
                         Case{"D", true, false}, Case{"E", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(Friends::IsBlocked(c.id), c.blocked) << c.id;
        EXPECT_EQ(Friends::IsFriend(c.id), c.isFriend) << c.id;
    }
    std::vector<std::string> blocked;
    for (const Friend& f : Friends::GetBlocked()) blocked.push_back(f.id);
    EXPECT_EQ(blocked, (std::vector<std::string>{"A", "D"}));
}

TEST(Friends, TheSessionsHearTheRegisteredListOnlyWhileItExists) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(NetClient::IsBlocked("A"));
    auto* go = Engine::GameObject::Create("Friends");
    auto* friends = go->AddComponent<Friends>();
    friends->SetState("A", FriendState::BLOCKED);
    friends->SetState("B", FriendState::FRIEND);
    auto& source = NetClient::Class().m_blockedAccounts;
    ASSERT_TRUE(source);
    EXPECT_EQ(source(), std::optional<std::vector<std::string>>(std::vector<std::string>{"A"}));
    EXPECT_TRUE(NetClient::IsBlocked("A"));
    EXPECT_FALSE(NetClient::IsFriend("A"));
    EXPECT_TRUE(NetClient::IsFriend("B"));
    EXPECT_FALSE(NetClient::IsBlocked("B"));

    // A second list stays unregistered: its end takes nothing away.
    auto* second = Engine::GameObject::Create("Friends2");
    second->AddComponent<Friends>();
    Engine::Object::DestroyImmediate(second);
    ASSERT_TRUE(source);
    EXPECT_TRUE(NetClient::IsBlocked("A"));
    EXPECT_TRUE(NetClient::IsFriend("B"));

    Engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(source);
    EXPECT_FALSE(NetClient::IsBlocked("A"));
    EXPECT_FALSE(NetClient::IsFriend("B"));
}

TEST(FeaturedPeople, TheSyncedListReplacesTheOldOne) {
    ZorvikTest::RuntimeHarness h;
    FeaturedPeople::SetFeatured({"A", "B"});
    EXPECT_TRUE(FeaturedPeople::IsFeaturedPerson("A"));
    FeaturedPeople::SetFeatured({"B"});
    EXPECT_FALSE(FeaturedPeople::IsFeaturedPerson("A"));
    EXPECT_TRUE(FeaturedPeople::IsFeaturedPerson("B"));
    EXPECT_FALSE(FeaturedPeople::IsFeaturedPerson(""));
    // The sessions ask the same list.
    EXPECT_TRUE(NetClient::IsFeaturedPerson("B"));
    EXPECT_FALSE(NetClient::IsFeaturedPerson("A"));
}

}  // namespace
