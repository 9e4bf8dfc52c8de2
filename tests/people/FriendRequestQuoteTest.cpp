// The friend-request dialog quotes the requester's own message only. Ada
// asks Ben with a message; the thread's newest message is then one in Ben's
// own name (his answer from another device): the dialog shows none of it.

#include <gtest/gtest.h>

#include <string>

#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "people/FriendRequests.h"
#include "people/FriendUser.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/StandInPeople.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"

namespace {

using Zorvik::Friends;
using ZorvikTest::SessionApp;

class FriendRequestQuoteTest : public ZorvikTest::SessionAppsTest {
protected:
    static ZorvikTest::SessionAppOptions People() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            auto* go = Engine::GameObject::Create("People");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::AccountSync>();
            go->AddComponent<Zorvik::ServerEvents>();
            go->AddComponent<Zorvik::MessageHandler>();
            go->AddComponent<Zorvik::FriendRequests>();
        };
        return o;
    }
    SessionApp& Add(const char* name) {
        SessionApp& m = AddApp(name, People());
        backend.Area<ZorvikTest::StandInPeople>().SetName(m.account, name);
        return m;
    }
    // Asks exists() before instance() for both components, so a component not yet built reads as
    // not listening.
    static bool Listening(SessionApp& m) {
        return m.Do([] {
            return Friends::exists() && Friends::instance()->path && Zorvik::FriendRequests::exists() &&
                   Zorvik::FriendRequests::instance()->path;
        });
    }
};

}  // namespace

TEST_F(FriendRequestQuoteTest, TheDialogShowsNoMessageThatIsNotTheRequesters) {
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return Listening(ada) && Listening(ben); }, 60 * 60));

    ada.Do([&] { return Zorvik::FriendUser::Friend(ben.account, std::string("Hello Ben")); });
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    const std::string thread = ZorvikTest::StandInPeople::ThreadOf(ada.account, ben.account);
    // Ada's message has to be in the thread first, or the line added next would not be the newest.
    ASSERT_TRUE(Run([&] { return !people.Messages(thread).empty(); }));
    people.AddMessage(ben.account, thread, "Ben wrote this");

    Zorvik::DialogBox* dialog = nullptr;
    ASSERT_TRUE(Run([&] { return (dialog = ben.Do([] { return ZorvikTest::LastDialog(); })) != nullptr; }))
        << "Ben was never asked";
    const std::string text = ben.Do([&] { return dialog->text(); });
    // Comparing the whole text also rules out falling back to Ada's older "Hello Ben".
    EXPECT_EQ(text, "Ada\nFriend req");
    // The equality above already implies this; on a failure it tells a leaked message from changed
    // wording.
    EXPECT_EQ(text.find("Ben wrote this"), std::string::npos);
}
