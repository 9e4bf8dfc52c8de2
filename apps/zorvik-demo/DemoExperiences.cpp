#include "DemoExperiences.h"

#include "DemoUser.h"
#include "Milestones.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/ExperiencesMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace {

// The experience loaded now, or empty while loading.
std::string Loaded(DemoUser& user) {
    auto scope = user.runtime().Enter();
    if (!Zorvik::ExperienceLibrary::exists()) return {};
    Zorvik::ExperienceLibrary* library = Zorvik::ExperienceLibrary::instance();
    if (library->IsLoading() || !library->currentExperience) return {};
    return library->currentExperience->experienceID;
}

}  // namespace

void DemoExperiences::AddMilestones(Milestones& milestones) {
    // "both loaded <experience>" joins the list once she has chosen.
    milestones.Add(kOpened);
    milestones.Add(kSelected);
}

void DemoExperiences::Step(DemoUser& ada, DemoUser& ben) {
    const bool after = m_milestones.Listed(kAfter) ? m_milestones.Reached(kAfter) : m_milestones.Reached(kAfterMenu);
    if (!after || m_loaded) return;
    if (!m_gridOpen) {
        m_gridOpen = OpenGrid(ada);
        return;
    }
    if (m_chosen.empty()) {
        SelectItem(ada);
        return;
    }
    const std::string atAda = Loaded(ada), atBen = Loaded(ben);
    if (atAda != m_chosen || atBen != m_chosen) return;
    m_loaded = true;
    m_milestones.Reach(kLoadedPrefix + m_chosen, ada.runtime().clock_s(),
                       "Ada's and Ben's loaded experience (ExperienceLibrary.currentExperience, no load running)");
}

bool DemoExperiences::OpenGrid(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    if (!m_menuAsked) {
        // As the menu ball opens it.
        Zorvik::SystemMenu::Open();
        m_menuAsked = true;
        return false;
    }
    Zorvik::SystemBubbleMenu* menu = Zorvik::SystemBubbleMenu::ActiveSystemBubbleMenu();
    Zorvik::BubbleNode2* bubble = menu ? menu->m_currentExperiencesBubble.get() : nullptr;
    if (Zorvik::ExperiencesMenu::MenuUI()) {
        m_milestones.Reach(kOpened, ada.runtime().clock_s(), "ExperiencesMenu with its grid \"ShowExperiences\"");
        return true;
    }
    if (bubble && bubble->GetAction()) bubble->GetAction()(bubble);
    return false;
}

bool DemoExperiences::SelectItem(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    Zorvik::ExperiencesMenu* menu = Zorvik::ExperiencesMenu::MenuUI();
    if (!menu || !menu->grid || !Zorvik::ExperienceLibrary::exists()) return false;
    const std::string current = Zorvik::ExperienceLibrary::instance()->currentExperienceID;
    for (Zorvik::BubbleNode2* bubble : menu->grid->GetNodes()) {
        const auto it = menu->nodes.find(bubble);
        if (it == menu->nodes.end() || it->second == current || !bubble->populated() || !bubble->GetAction()) continue;
        m_chosen = it->second;
        m_milestones.Add(kLoadedPrefix + m_chosen);
        m_milestones.Reach(kSelected, ada.runtime().clock_s(), "the grid's bubble of " + m_chosen);
        bubble->GetAction()(bubble);
        return true;
    }
    return false;
}

}  // namespace ZorvikDemo
