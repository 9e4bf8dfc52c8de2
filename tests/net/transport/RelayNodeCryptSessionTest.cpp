// The key update as the app drives it: it reads the object layer's active
// session rather than a view a test hands it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/RuntimeHarness.h"

namespace {

using Crypt = Zorvik::RelayNodeCrypt;
using Zorvik::NetSession;
using Zorvik::NetSessions;
using Zorvik::NetValue;

TEST(RelayNodeCryptSessionTest, TheKeyUpdateReadsTheMembersAndSpectateStateOfTheActiveSession) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject::Create("KeyExchange")->AddComponent<Zorvik::KeyExchange>();
    Crypt::UpdateAndSendKeys();
    EXPECT_FALSE(Crypt::Class().currentKey) << "no object layer: no session, no key";

    Engine::GameObject* layer = Engine::GameObject::Create("NetObjects");
    layer->AddComponent<Zorvik::NetObjects>();
    NetSession* local = NetSessions::CreateNewLocalSession("");
    ASSERT_EQ(Zorvik::NetObjects::ActiveSession(), local);
    Zorvik::StreamGUID* keys = Crypt::KeyExchangeStreamOf(local->info.m_sessionID);
    EXPECT_EQ(keys, Zorvik::StreamGUID::Get(local->info.m_sessionID, "KeyExchange", "2.10"));
    Crypt::SetKeyExchangeStream(keys);

    // Alone: a key for nobody.
    local->info.m_payload["Spectate"] = NetValue(std::int32_t{NetSessions::NoSpectate});
    Crypt::UpdateAndSendKeys();
    ASSERT_TRUE(Crypt::Class().currentKey);
    EXPECT_TRUE(Crypt::Class().currentTargetClients.empty());

    // A member joins: the next key is wrapped for it alone.
    NetSession::MemberInfo peer;
    peer.m_clientID = Zorvik::ClientGUID::MakeNew("peer");
    peer.m_accountID = std::string("peer-account");
    peer.m_clientIndex = 1;
    local->info.m_members.push_back(peer);
    // One without an id, as a damaged announce could carry: no recipient.
    NetSession::MemberInfo nobody;
    nobody.m_accountID = std::string("nobody");
    nobody.m_clientIndex = 2;
    local->info.m_members.push_back(nobody);
    Crypt::UpdateAndSendKeys();
    std::vector<std::uint8_t> block = Crypt::Class().currentKeyBlock;
    ASSERT_EQ(block.size(), 4u + 16 + 4 + 4 + 32);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(Zorvik::GUID::ArrayToVals(block, 4), Zorvik::MyClientID()->GetValues());
    EXPECT_EQ(Zorvik::GUID::ArrayToVals(block, 28), peer.m_clientID->GetValues());
    EXPECT_EQ(Crypt::Class().newKeyID, 2);

    // Spectating by permission only stays wrapped; open to anyone, the key goes in clear.
    local->info.m_payload["Spectate"] =
        NetValue(std::int32_t{NetSessions::AllowSpectate | NetSessions::PermissionSpectate});
    Crypt::UpdateAndSendKeys();
    EXPECT_EQ(Crypt::Class().currentKeyBlock[0], 0);
    EXPECT_EQ(Crypt::Class().nextKeyID, 3) << "nothing changed";
    local->info.m_payload["Spectate"] = NetValue(std::int32_t{NetSessions::AllowSpectate});
    Crypt::UpdateAndSendKeys();
    block = Crypt::Class().currentKeyBlock;
    ASSERT_EQ(block.size(), 4u + 16 + 4 + 16);
    EXPECT_EQ(block[0], 1);

    // The layer gone, the key update reads no session: nothing changes.
    Engine::Object::DestroyImmediate(layer);
    EXPECT_FALSE(Crypt::Class().sessionSource);
    const std::int32_t next = Crypt::Class().nextKeyID;
    local->info.m_payload["Spectate"] = NetValue(std::int32_t{NetSessions::NoSpectate});
    Crypt::UpdateAndSendKeys();
    EXPECT_EQ(Crypt::Class().nextKeyID, next);
    h.ExpectNoErrors();
}

}  // namespace
