/*
 * Walks Ben from his connections screen to the answered join question, at most one step a round.
 * Join enters Ben's runtime, builds the texts to look for from Ada's name and the localized
 * strings, and tries the action of the current step. A try that fails leaves the step as it is, so
 * the caller repeats Join each round until it returns true, which it then keeps returning.
 */
#include "DemoPersonMenu.h"

#include <cstdio>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "people/PersonView.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

void DemoPersonMenu::AddMilestones(Milestones& milestones) { milestones.Insert(kChoseJoin, "Ben requested to join"); }

DemoPersonMenu::DemoPersonMenu(DemoUser& ada, DemoUser& ben) : m_ada(ada), m_ben(ben) {}

bool DemoPersonMenu::Join() {
    if (m_step == 3) return true;
    ++m_rounds;
    auto scope = m_ben.runtime().Enter();
    const std::string ada = Zorvik::PersonView::LabelText(m_ada.name());
    const std::string join = UserInput::Text(Zorvik::LocalizedStrings::Connections_Join);
    const std::string tip = UserInput::Text(Zorvik::LocalizedStrings::Menu_Tutorial_Parlo);
    bool done = false;
    std::string wanted;
    switch (m_step) {
        case 0:
            // Her bubble on his connections screen, by her name.
            done = UserInput::SelectOnScreen(wanted = ada, Zorvik::SupportedControls::Gaze);
            break;
        case 1:
            // Join on her person menu; a friend's first menu starts with its
            // tip, answered OK where it shows.
            if (UserInput::Dialog(tip)) {
                // The tip's answer leaves done false, so the step stays at 1 and Join is looked
                // for in a later round.
                UserInput::AnswerOnScreen(wanted = tip, Zorvik::DialogButtons::OK);
                break;
            }
            done = UserInput::SelectOnScreen(wanted = join, Zorvik::SupportedControls::Gaze);
            break;
        default:
            // Yes where the join question shows; then he looks ahead again.
            done = UserInput::AnswerOnScreen(wanted = join + " " + ada + "?", Zorvik::DialogButtons::yes);
            if (done) Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
            break;
    }
    if (done) {
        ++m_step;
        // The count starts anew with each step, so the line below prints at most once a step, at
        // its 600th round without success.
        m_rounds = 0;
    } else if (m_rounds == 600) {
        std::printf("  Ben waits for \"%s\": %s; texts %s\n", wanted.c_str(), UserInput::ShownLabels().c_str(),
                    UserInput::ShownTexts().c_str());
    }
    return m_step == 3;
}

}  // namespace ZorvikDemo
