// The user's session settings in the preferences, and the in-app HTTP
// server's port in the presence record.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/HttpServer.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// A preferences database bound for the test's runtime.
struct Prefs {
    // Needs the harness for its data path, so it is declared after it and destroyed before it. The
    // preferences are usable as soon as this returns, which lets a test store values before any
    // NetSessions component exists.
    explicit Prefs(ZorvikTest::RuntimeHarness& h) {
        const auto bytes = DatabaseTemplate::FromSql("Tarnwell.QVL.db");
        // A failed expectation does not leave the constructor, so the write below checks the bytes
        // again before it dereferences them.
        EXPECT_TRUE(bytes);
        const auto path = h.dataPath() / "prefs.db";
        {
            // The block closes the stream, which flushes the bytes to disk before SQLite opens the
            // same path.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        }
        db = std::make_shared<SQLiteDB>();
        db->Open(path.string());
        DBPrefs::SetDB(db);
    }
    // DBPrefs holds its database statically; without this reset it would carry over into the next
    // case or test.
    ~Prefs() { DBPrefs::SetDB(nullptr); }
    std::shared_ptr<SQLiteDB> db;
};

// Steps one frame after adding the component, so that it has been through a frame before a test
// announces the databases.
void StartRegistry(ZorvikTest::RuntimeHarness& h) {
    Engine::GameObject::Create("Sessions")->AddComponent<NetSessions>();
    h.StepFrames(1);
}

// Announces the preferences database alone, with null for the other two. The tests read the
// settings right after this call without stepping a frame, so they must be loaded during the
// publish.
void OpenDatabases(const Prefs& prefs) { ObjectSync::Publish(Database::Opened{prefs.db, nullptr, nullptr}); }

TEST(NetSessionsSettings, StoredChoicesComeBackWhenThePreferencesOpen) {
    struct Case {
        // An empty optional means the key is never written, which is not the same as a stored 0.
        std::optional<std::int32_t> randomStored, onlineStored;
        bool random, online;
    };
    const std::vector<Case> cases = {
        {1, 0, true, false},
        {0, 1, false, true},
        {2, -1, false, false},                    // only 1 means on
        {std::nullopt, std::nullopt, false, true}, // nothing stored: the defaults, nothing written
    };
    for (const Case& c : cases) {
        // A new runtime and a freshly written database for each case, so the case with nothing
        // stored finds no keys from the cases before it.
        ZorvikTest::RuntimeHarness h;
        Prefs prefs(h);
        if (c.randomStored) DBPrefs::SetInt(NetSessions::RandomMatchKey, *c.randomStored);
        if (c.onlineStored) DBPrefs::SetInt(NetSessions::OnlineKey, *c.onlineStored);
        StartRegistry(h);
        OpenDatabases(prefs);
        EXPECT_EQ(NetSessions::m_randomMatches(), c.random);
        EXPECT_EQ(NetSessions::m_online(), c.online);
        // Falling back to a default must not create the key: the last case ends with random
        // matches off and online on, yet neither key exists.
        EXPECT_EQ(DBPrefs::HasKey(NetSessions::RandomMatchKey), c.randomStored.has_value());
        EXPECT_EQ(DBPrefs::HasKey(NetSessions::OnlineKey), c.onlineStored.has_value());
        if (c.randomStored) {
            // Loading also rewrites the stored value as 0 or 1. A stored 2 reads as off and is 0
            // afterwards, and so is the -1 stored for online.
            EXPECT_EQ(DBPrefs::GetInt(NetSessions::RandomMatchKey), c.random ? 1 : 0);
        }
        if (c.onlineStored) {
            EXPECT_EQ(DBPrefs::GetInt(NetSessions::OnlineKey), c.online ? 1 : 0);
        }
    }
}

TEST(NetSessionsSettings, EveryRunStartsWithSpectatingOff) {
    ZorvikTest::RuntimeHarness h;
    Prefs prefs(h);
    // Stored before the registry starts, as if left by an earlier run. The two extra flags must be
    // gone after opening, both from the mode in memory and from the database.
    DBPrefs::SetInt(NetSessions::SpectateModeKey, NetSessions::NoSpectate | NetSessions::AllowSpectate |
                                                      NetSessions::FriendsOnly);
    StartRegistry(h);
    OpenDatabases(prefs);
    EXPECT_EQ(NetSessions::m_spectableMode(), NetSessions::NoSpectate);
    EXPECT_EQ(DBPrefs::GetInt(NetSessions::SpectateModeKey), NetSessions::NoSpectate);
}

TEST(NetSessionsSettings, EachChangeIsStoredAtOnceAndASuspensionNever) {
    ZorvikTest::RuntimeHarness h;
    Prefs prefs(h);
    // No NetSessions component is created here and no frame is stepped: the static setters write
    // to the preferences by themselves.
    NetSessions::m_randomMatches(true);
    EXPECT_EQ(DBPrefs::GetInt(NetSessions::RandomMatchKey), 1);
    NetSessions::m_online(false);
    // The default of 1 makes a missing key fail the test, so the 0 must really have been stored.
    EXPECT_EQ(DBPrefs::GetInt(NetSessions::OnlineKey, 1), 0);

    NetSessions::m_spectableMode(NetSessions::AllowSpectate | NetSessions::Suspended);
    EXPECT_EQ(NetSessions::m_spectableMode(), NetSessions::AllowSpectate | NetSessions::Suspended);
    // The mode in memory keeps the Suspended bit, but the stored value is written without it, so a
    // suspension cannot outlast the run.
    EXPECT_EQ(DBPrefs::GetInt(NetSessions::SpectateModeKey), NetSessions::AllowSpectate);
    NetSessions::spectateFlags(NetSessions::AllowSpectate | NetSessions::FriendsOnly);
    EXPECT_EQ(NetSessions::spectateFlags(), NetSessions::AllowSpectate | NetSessions::FriendsOnly);
    EXPECT_EQ(DBPrefs::GetInt(NetSessions::SpectateModeKey), NetSessions::AllowSpectate | NetSessions::FriendsOnly);
}

// Records what this client publishes on its presence stream (loop-back).
struct PresenceTap {
    PresenceTap() : stream(NetClient::GetClientUpdateStreamID(Zorvik::MyClientID())) {
        // The handler captures this, so the tap must stay at one address while subscribed. As
        // gives null for a value of another type, which is then skipped, and the record is copied
        // because the decoded value ends with the call.
        RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [this](MemoryStream& d) {
                                      const NetValue v = NetSerialize::Deserialize(d);
                                      if (const auto* u = v.As<NetClient::LiveClientUpdateV2>()) got.push_back(*u);
                                  }));
    }
    // The subscription is matched by its key, so an empty function is enough here. The key must be
    // built from the same pointer and number as in the constructor.
    ~PresenceTap() { RelayNode::EndSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(this, 1), {})); }
    // Gives nullopt when the record has no port entry and also when the entry is not a 32-bit
    // integer. An index past the received records throws from at().
    std::optional<std::int32_t> Port(std::size_t i) const {
        const auto it = got.at(i).m_payload.find("fslp");
        if (it == got.at(i).m_payload.end()) return std::nullopt;
        const std::int32_t* port = it->second.As<std::int32_t>();
        return port ? std::optional<std::int32_t>(*port) : std::nullopt;
    }
    StreamGUID* stream;
    std::vector<NetClient::LiveClientUpdateV2> got;
};

TEST(NetClientPresence, PortFollowsTheHttpServer) {
    {
        // Published before the client's state exists.
        ZorvikTest::RuntimeHarness h;
        ObjectSync::Publish(HttpServer::Port(8150));
        PresenceTap tap;
        NetSessions::CreateNewLocalSession("");
        NetClient::SendLiveClientUpdate();
        // No frame is stepped between sending and checking, so the loop-back delivers within the
        // call. The count of 1 also shows that creating the session published no record of its
        // own.
        ASSERT_EQ(tap.got.size(), 1u);
        EXPECT_EQ(tap.Port(0), 8150);
    }
    {
        // A new runtime, so port 8150 from the block above must not turn up in the first record
        // here.
        ZorvikTest::RuntimeHarness h;
        PresenceTap tap;
        NetSessions::CreateNewLocalSession("");
        NetClient::SendLiveClientUpdate();
        // Publishing a port changes what the next record carries but sends none itself: three
        // sends give exactly three records.
        ObjectSync::Publish(HttpServer::Port(8151));
        NetClient::SendLiveClientUpdate();
        ObjectSync::Publish(HttpServer::Port(8152));  // restarted on another port
        NetClient::SendLiveClientUpdate();
        ASSERT_EQ(tap.got.size(), 3u);
        EXPECT_EQ(tap.Port(0), std::nullopt);
        EXPECT_EQ(tap.Port(1), 8151);
        EXPECT_EQ(tap.Port(2), 8152);
    }
}

}  // namespace
