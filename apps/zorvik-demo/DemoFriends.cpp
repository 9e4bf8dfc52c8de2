#include "DemoFriends.h"

#include <algorithm>

#include "DemoUser.h"
#include "Milestones.h"
#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "people/FeaturedPeople.h"
#include "people/FriendRequests.h"
#include "people/FriendUser.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

void DemoFriends::AddPeopleParts() {
    auto* people = Engine::GameObject::Create("People");
    Engine::Object::DontDestroyOnLoad(people);
    people->AddComponent<Zorvik::AccountSync>();
    people->AddComponent<Zorvik::ServerEvents>();
    people->AddComponent<Zorvik::FriendRequests>();
    people->AddComponent<Zorvik::FeaturedPeople>();
}

void DemoFriends::AddMilestones(Milestones& milestones) {
    for (const char* name : {"Ada befriended Ben", "Ben answered Ada's friend request", kFriends}) milestones.Add(name);
}

DemoFriends::DemoFriends(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_ada(ada), m_ben(ben), m_milestones(milestones), m_backend(backend) {}

bool DemoFriends::Listening(DemoUser& user) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::exists() && Zorvik::Friends::instance()->path && Zorvik::FriendRequests::exists() &&
           Zorvik::FriendRequests::instance()->path;
}

bool DemoFriends::IsFriend(DemoUser& user, const DemoUser& other) {
    auto scope = user.runtime().Enter();
    return Zorvik::Friends::IsFriend(other.account());
}

void DemoFriends::Step() {
    if (!m_asked && Listening(m_ada) && Listening(m_ben)) {
        // The backend's documents name people as their profiles do.
        for (DemoUser* u : {&m_ada, &m_ben}) m_backend.Area<ZorvikTest::StandInPeople>().SetName(u->account(), u->name());
        auto scope = m_ada.runtime().Enter();
        if (Zorvik::FriendUser::Friend(m_ben.account(), std::string(kMessage))) {
            m_asked = true;
            m_milestones.Reach("Ada befriended Ben", m_ada.runtime().clock_s(),
                               "FriendUser.Friend(" + m_ben.account() + ", \"" + kMessage + "\")");
        }
    }
    if (m_asked && !m_answered) {
        auto scope = m_ben.runtime().Enter();
        for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
            if (!d->isOpen() || d->text().find("Friend req") == std::string::npos) continue;
            Zorvik::BubbleNode2* yes = d->ButtonBubble(Zorvik::DialogButtons::yes);
            if (!yes || !yes->gameObject()->activeInHierarchy()) continue;
            std::string text = d->text();
            for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n')) text.replace(at, 1, " / ");
            yes->OnSelect(Zorvik::SupportedControls::ScreenTouch);
            m_answered = true;
            m_milestones.Reach("Ben answered Ada's friend request", m_ben.runtime().clock_s(),
                               "dialog \"" + text + "\", pressed yes");
            break;
        }
    }
    if (m_answered && IsFriend(m_ada, m_ben) && IsFriend(m_ben, m_ada))
        m_milestones.Reach(kFriends, std::max(m_ada.runtime().clock_s(), m_ben.runtime().clock_s()),
                           "Friends.IsFriend on both runtimes");
}

}  // namespace ZorvikDemo
