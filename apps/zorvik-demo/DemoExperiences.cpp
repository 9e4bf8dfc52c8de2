#include "DemoExperiences.h"

#include <cstdio>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/ExperiencesMenu.h"
#include "foundation/LocalizedStrings.h"
#include "platform/ui/RichTextBase.h"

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

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// The name a grid tile shows for the experience.
std::string ShownName(const std::string& id) {
    const Zorvik::ExperienceFeatures features = Zorvik::ExperienceLibrary::instance()->GetFeatureSet(id);
    return Engine::RichTextBase::EscapeRichText(features.GetName().value_or(id));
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
    if (!m_menuOpen) {
        m_menuOpen = m_ball.Open();
        return false;
    }
    if (Zorvik::ExperiencesMenu::MenuUI()) {
        m_milestones.Reach(kOpened, ada.runtime().clock_s(), "ExperiencesMenu with its grid \"ShowExperiences\"");
        m_rounds = 0;
        return true;
    }
    // The main menu's EXPERIENCES bubble, by its label, pressed where her
    // screen shows it (the phone turned to it until then).
    ++m_rounds;
    const std::string label = UserInput::Text(Zorvik::LocalizedStrings::Menu_DestinBubble);
    if (!UserInput::SelectOnScreen(label) && m_rounds == kSayWhere_rounds)
        std::printf("  Ada's main menu shows no \"%s\" to select: %s\n", label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

bool DemoExperiences::SelectItem(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    if (!Zorvik::ExperiencesMenu::MenuUI() || !Zorvik::ExperienceLibrary::exists()) return false;
    Zorvik::ExperienceLibrary* library = Zorvik::ExperienceLibrary::instance();
    // The grid's tiles show the experiences' names in the library's order:
    // she takes the first the grid shows that is not the one she is in, and
    // presses it once it draws where her finger does.
    const std::string here = ShownName(library->currentExperienceID);
    for (const std::string& id : library->AvailableExperiencesSorted()) {
        const std::string label = ShownName(id);
        Zorvik::BubbleNode2* tile = label == here ? nullptr : UserInput::Labelled(label);
        if (!tile) continue;
        if (!UserInput::PressOnScreen(tile)) break;
        m_chosen = id;
        m_milestones.Add(kLoadedPrefix + m_chosen);
        m_milestones.Reach(kSelected, ada.runtime().clock_s(),
                           "the grid's bubble of " + m_chosen + ", by its label \"" + label + "\"");
        return true;
    }
    if (++m_rounds == kSayWhere_rounds)
        std::printf("  Ada's grid shows no other experience to select: %s\n", UserInput::ShownLabels().c_str());
    return false;
}

}  // namespace ZorvikDemo
