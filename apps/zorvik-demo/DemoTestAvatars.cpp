/*
 * Walks Ada's menu to the test avatars, then compares the two runtimes. Step first waits for Ben
 * to see Ada dressed and seated, then makes one AddAvatars call a round until the last label is
 * pressed, then waits for avatars that play back. After kLookAfter_s it counts the avatars in
 * Ben's runtime, a single time. Objects are looked up inside the Enter scope of the runtime that
 * owns them.
 */
#include "DemoTestAvatars.h"

#include <cstdio>

#include <string>

#include "DemoInput.h"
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

// Probes the numbered names slot by slot in whichever runtime is entered, so the same count serves
// Ada and Ben.
int TestAvatarsHere() {
    int n = 0;
    for (int slot = 0; slot < Zorvik::AvatarPopulateUtility::kSlots; ++slot)
        if (Engine::GameObject::Find(std::string(Zorvik::AvatarPopulateUtility::kNamePrefix) + std::to_string(slot))) ++n;
    return n;
}

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// The developer options' labels (they are not localised).
constexpr const char* kUtility = "Avatar Utility";
constexpr const char* kAdd = "Add Avatars";

}  // namespace

// m_step is 0 for the ball, 1 for Options, 2 for the utility and 3 for adding; the selection at 3
// raises it to 4, which returns true.
bool DemoTestAvatars::AddAvatars() {
    ++m_rounds;
    if (m_step == 0) {
        if (m_ball.Open()) {
            m_step = 1;
            m_rounds = 0;
        }
        return false;
    }
    const std::string options = UserInput::Text(Zorvik::LocalizedStrings::Menu_OptionsBubble);
    const std::string wanted = m_step == 1 ? options : m_step == 2 ? std::string(kUtility) : std::string(kAdd);
    // Each where her screen shows it (the phone turned to it until then).
    if (UserInput::SelectOnScreen(wanted)) {
        m_rounds = 0;
        return ++m_step == 4;
    }
    // Equality prints the line once per step, since each success sets m_rounds back to 0.
    if (m_rounds == kSayWhere_rounds)
        std::printf("  Ada's menu shows no \"%s\" to select: %s\n", wanted.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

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
            m_ran = AddAvatars();
            return;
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
    // Filled at 30.0 s, the look comes at 32.0 s or just after.
    if (m_looked || ada.runtime().clock_s() < m_filled_s + kLookAfter_s) return;
    bool playing = false;
    {
        auto scope = ada.runtime().Enter();
        playing = Zorvik::AvatarPopulateUtility::instance()->isPlayingBack();
    }
    auto scope = ben.runtime().Enter();
    const std::size_t avatars = Engine::Object::FindObjectsOfType<Zorvik::ZorvikAvatar>().size();
    // Set before the test, so a failed comparison is not retried and the milestone stays
    // unreached.
    m_looked = true;
    if (TestAvatarsHere() == 0 && avatars == 2 && playing)
        m_milestones.Reach(kNone, ben.runtime().clock_s(),
                           std::to_string(avatars) + " avatars in Ben's runtime while Ada's test avatars play");
}

}  // namespace ZorvikDemo
