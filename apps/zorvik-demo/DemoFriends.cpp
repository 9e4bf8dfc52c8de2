/*
 * Plays out a friend request between two demo users: Ada sends it through her own menu and types a
 * first message, Ben says yes to the dialog it brings up, and both runtimes must then count the
 * other as a friend. Step is called round after round and moves through this with three flags,
 * m_named, m_asked and m_answered, each needed before the next stage starts. Nothing blocks: a
 * press that cannot be made yet is tried again next round.
 */
#include "DemoFriends.h"

#include <algorithm>
#include <cstdio>

#include "DemoUser.h"
#include "Milestones.h"
#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "people/ConnectionScreenUI.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/PersonView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleNode2.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

// Enters no runtime itself, so the caller must already be in that of the user who gets these
// parts.
void DemoFriends::AddPeopleParts() {
    auto* people = Engine::GameObject::Create("People");
    Engine::Object::DontDestroyOnLoad(people);
    people->AddComponent<Zorvik::AccountSync>();
    people->AddComponent<Zorvik::ServerEvents>();
    people->AddComponent<Zorvik::FriendRequests>();
    people->AddComponent<Zorvik::FeaturedPeople>();
}

// The names must match, letter for letter, those that Step passes to Reach.
void DemoFriends::AddMilestones(Milestones& milestones) {
    for (const char* name : {"Ada befriended Ben", "Ben answered Ada's friend request", kFriends}) milestones.Add(name);
}

// Keeps references only, so all four arguments must outlive this object.
DemoFriends::DemoFriends(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_ada(ada), m_ben(ben), m_milestones(milestones), m_backend(backend) {}

bool DemoFriends::Listening(DemoUser& user) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::exists() && Zorvik::Friends::instance()->path && Zorvik::FriendRequests::exists() &&
           Zorvik::FriendRequests::instance()->path;
}

// Gives the view of user's own runtime, which is why Step asks once in each direction.
bool DemoFriends::IsFriend(DemoUser& user, const DemoUser& other) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::IsFriend(other.account());
}

// Takes at most one step a round, with m_step holding the place between calls; true only once the
// message is typed.
bool DemoFriends::Befriend() {
    ++m_rounds;
    auto scope = m_ada.runtime().Enter();
    if (m_step == 0) {
        if (m_ball.Open()) {
            m_step = 1;
            m_rounds = 0;
        }
        return false;
    }
    const std::string connections = UserInput::Text(Zorvik::LocalizedStrings::Menu_ConnecBubble);
    const std::string addFriend = UserInput::Text(Zorvik::LocalizedStrings::Connections_AddFriend);
    const std::string ben = Zorvik::PersonView::LabelText(m_ben.name());
    // Rebuilds the question as the dialog words it, since the dialog is found by its text: a label
    // "Friend" and the name "Ben" give "Friend Ben?".
    const std::string befriend = UserInput::Text(Zorvik::LocalizedStrings::Connections_Friend) + " " + ben + "?";
    const std::string withMessage = UserInput::Text(Zorvik::LocalizedStrings::Connections_SendRequest1) + ben + "\n" +
                                    UserInput::Text(Zorvik::LocalizedStrings::Connections_SendRequest2);
    bool done = false;
    std::string wanted;
    switch (m_step) {
        case 1:
            // Ben's bubble on her connections screen, once CONNECTIONS,
            // pressed where her screen shows it, has opened it.
            if (!Zorvik::ConnectionScreenUI::IsActive()) {
                // The result is dropped because the screen being active, not the press, is what
                // moves on to Ben's bubble.
                UserInput::SelectOnScreen(wanted = connections);
                break;
            }
            done = UserInput::SelectOnScreen(wanted = ben);
            break;
        case 2: done = UserInput::SelectOnScreen(wanted = addFriend); break;
        // Each question's yes where it shows on her screen (the phone turned to it until then).
        case 3: done = UserInput::AnswerOnScreen(wanted = befriend, Zorvik::DialogButtons::yes); break;
        case 4: done = UserInput::AnswerOnScreen(wanted = withMessage, Zorvik::DialogButtons::yes); break;
        default:
            // The first message, one key a round, then the done key.
            if (!ZorvikDemo::TypeNextKey(kMessage, m_typed)) return false;
            m_path = "the menu ball, \"" + connections + "\", Ben's bubble, \"" + addFriend + "\", yes twice, and \"" +
                     kMessage + "\" typed";
            return true;
    }
    // m_rounds counts within one step, and the test for exactly 600 prints the waiting line once
    // per step, not every round after.
    if (done) {
        ++m_step;
        m_rounds = 0;
    } else if (m_rounds == 600) {
        std::printf("  Ada waits for \"%s\": %s\n", wanted.c_str(), UserInput::ShownLabels().c_str());
    }
    return false;
}

void DemoFriends::Step() {
    if (!m_named && Listening(m_ada) && Listening(m_ben)) {
        // The backend's documents name people as their profiles do.
        for (DemoUser* u : {&m_ada, &m_ben}) m_backend.Area<ZorvikTest::StandInPeople>().SetName(u->account(), u->name());
        m_named = true;
    }
    // Ben shows on Ada's connections screen once he is in her session.
    if (m_named && !m_asked && m_milestones.Reached("both members") && Befriend()) {
        m_asked = true;
        m_milestones.Reach("Ada befriended Ben", m_ada.runtime().clock_s(), m_path);
    }
    if (m_asked && !m_answered) {
        auto scope = m_ben.runtime().Enter();
        for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
            if (!d->isOpen() || d->text().find("Friend req") == std::string::npos) continue;
            // Copied before the press, as the milestone still quotes it afterwards.
            std::string text = d->text();
            // Its yes, once it shows on his view (his head turned to it).
            if (!UserInput::AnswerOnScreen(text, Zorvik::DialogButtons::yes)) break;
            for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n')) text.replace(at, 1, " / ");
            // Answering may have turned Ben's head to the dialog, so it is set straight again.
            Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
            m_answered = true;
            m_milestones.Reach("Ben answered Ada's friend request", m_ben.runtime().clock_s(),
                               "dialog \"" + text + "\", pressed yes");
            break;
        }
    }
    // Friendship counts from the later clock: 12.0 and 12.5 seconds give 12.5.
    if (m_answered && IsFriend(m_ada, m_ben) && IsFriend(m_ben, m_ada))
        m_milestones.Reach(kFriends, std::max(m_ada.runtime().clock_s(), m_ben.runtime().clock_s()),
                           "Friends.IsFriend on both runtimes");
}

}  // namespace ZorvikDemo
