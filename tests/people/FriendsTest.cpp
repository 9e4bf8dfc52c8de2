/*
 * Checks that NetClient answers IsBlocked and IsFriend from the one Friends component that
 * registered itself, and answers false again once that component is destroyed.
 */
#include <gtest/gtest.h>

#include "net/sessions/NetClient.h"
#include "people/FeaturedPeople.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

TEST(Friends, TheSessionsHearTheRegisteredListOnlyWhileItExists) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(NetClient::IsBlocked("A"));
    auto* go = Engine::GameObject::Create("Friends");
    auto* friends = go->AddComponent<Friends>();
    // Calling OnChanged directly fills the list without a backend or a signed-in account.
    friends->OnChanged({{"friends", {{{"id", "A"}, {"state", "BLOCKED"}}, {{"id", "B"}, {"state", "FRIEND"}}}}}, false);
    // Taken by reference, so the same slot can be seen filled here and empty after the registered
    // list is destroyed.
    auto& source = NetClient::Class().m_blockedAccounts;
    ASSERT_TRUE(source);
    // B is a friend, so the source hands over A alone.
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

}  // namespace
