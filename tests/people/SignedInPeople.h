#pragma once
// One signed-in app against the backend stand-in, whose account has a
// verified e-mail address: the account sync, the server event stream, the
// notifications and dialogs, the friends list, the friend requests and the
// featured people.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "backend/ServerEvents.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "support/DialogAnswers.h"
#include "support/HttpPump.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"

namespace ZorvikTest {

using Zorvik::FriendState;
using Zorvik::Friends;

class SignedInPeople : public ::testing::Test {
protected:
    // Signs in; `beforeLists` runs once the account is known and before
    // the lists start (to store a document copy, script an answer...).
    void Start(const std::function<void()>& beforeLists = {}) {
        h.Build([] {
            ZorvikTest::NotificationDriver::Add();
            ZorvikTest::AddDialogHost();
        });
        ZorvikTest::NotificationDriver::Resume();
        backend.Start();
        app = ZorvikTest::AddProfileBackend(backend.URL(), true);
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Zorvik::Server::ready() && app.backend.account->id; }, 3000));
        id = *app.backend.account->id;
        backend.AddAccount({id, app.backend.account->token.value_or(""), "me@example.org", true});
        if (beforeLists) beforeLists();
        app.backend.object->AddComponent<Zorvik::ServerEvents>();
        friends = app.backend.object->AddComponent<Friends>();
        requests = app.backend.object->AddComponent<Zorvik::FriendRequests>();
        featured = app.backend.object->AddComponent<Zorvik::FeaturedPeople>();
        // The account check publishes the verified address.
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return friends->path.has_value(); }, 60 * 30));
    }
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }
    std::string FriendsPath() const { return "/user/" + id + "/friends"; }
    // The synced entries' ids and states.
    static std::vector<std::pair<std::string, FriendState>> Listed() {
        std::vector<std::pair<std::string, FriendState>> out;
        for (FriendState s : {FriendState::REQUESTED, FriendState::FRIEND, FriendState::IGNORED, FriendState::BLOCKED,
                              FriendState::UNKNOWN})
            for (const Zorvik::Friend& f : Friends::GetWithState(s)) out.emplace_back(f.id, s);
        std::sort(out.begin(), out.end());
        return out;
    }
    bool ListedAs(const std::vector<std::pair<std::string, FriendState>>& expected) {
        return ZorvikTest::PumpUntil(h, [&] { return Listed() == expected; }, 60 * 30);
    }

    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    Friends* friends = nullptr;
    Zorvik::FriendRequests* requests = nullptr;
    Zorvik::FeaturedPeople* featured = nullptr;
    std::string id;
};

}  // namespace ZorvikTest
