#include "DemoTestAvatars.h"

#include <string>

#include "DemoUser.h"
#include "Milestones.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/AvatarPopulateUtility.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace ZorvikDemo {

namespace {

int TestAvatarsHere() {
    int n = 0;
    for (int slot = 0; slot < Zorvik::AvatarPopulateUtility::kSlots; ++slot)
        if (Engine::GameObject::Find(std::string(Zorvik::AvatarPopulateUtility::kNamePrefix) + std::to_string(slot))) ++n;
    return n;
}

}  // namespace

void DemoTestAvatars::Build() {
    for (const char* t : {"System/AvatarCustomizationDatabase", "System/AvatarPopulate"})
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
}

void DemoTestAvatars::AddMilestones(Milestones& milestones) {
    milestones.Add(kFilled);
    milestones.Add(kNone);
}

void DemoTestAvatars::Step(DemoUser& ada, DemoUser& ben) {
    if (!m_filled) {
        if (!m_milestones.Reached("Ben sees Ada's avatar dressed and seated")) return;
        auto scope = ada.runtime().Enter();
        if (!Zorvik::AvatarPopulateUtility::exists()) return;
        Zorvik::AvatarPopulateUtility* utility = Zorvik::AvatarPopulateUtility::instance();
        if (!m_ran) {
            utility->RunDefaultScript();
            m_ran = true;
        }
        const int here = TestAvatarsHere();
        if (here > 0 && utility->isPlayingBack()) {
            m_filled = true;
            m_filled_s = ada.runtime().clock_s();
            m_milestones.Reach(kFilled, m_filled_s,
                               std::to_string(here) + " \"DummyAvatar_\" objects in Ada's runtime, playing back");
        }
        return;
    }
    if (m_looked || ada.runtime().clock_s() < m_filled_s + kLookAfter_s) return;
    bool playing = false;
    {
        auto scope = ada.runtime().Enter();
        playing = Zorvik::AvatarPopulateUtility::instance()->isPlayingBack();
    }
    auto scope = ben.runtime().Enter();
    const std::size_t avatars = Engine::Object::FindObjectsOfType<Zorvik::ZorvikAvatar>().size();
    m_looked = true;
    if (TestAvatarsHere() == 0 && avatars == 2 && playing)
        m_milestones.Reach(kNone, ben.runtime().clock_s(),
                           std::to_string(avatars) + " avatars in Ben's runtime while Ada's test avatars play");
}

}  // namespace ZorvikDemo
