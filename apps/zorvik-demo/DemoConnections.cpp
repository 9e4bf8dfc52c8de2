#include "DemoConnections.h"

#include <nlohmann/json.hpp>

#include "DemoMainMenu.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "backend/ServerUtils.h"
#include "people/PersonView.h"
#include "standin/BackendStandIn.h"

namespace ZorvikDemo {

void DemoConnections::AddMilestones(Milestones& milestones) { milestones.Insert(kSeesAda, "Ben requested to join"); }

// Keeps references only, so all four arguments must outlive this object.
DemoConnections::DemoConnections(DemoUser& ada, DemoUser& ben, Milestones& milestones,
                                 ZorvikTest::BackendStandIn& backend)
    : m_ada(ada), m_ben(ben), m_milestones(milestones), m_backend(backend) {}

bool DemoConnections::Open() {
    // Written on the first call alone, ahead of any menu step; later rounds go straight to the
    // menu.
    if (!m_suggested) {
        const auto& client = m_ada.ids().client;
        const std::vector<std::uint8_t> bytes(client.begin(), client.end());
        const nlohmann::json entry = {
            {"id", m_ada.account()}, {"name", m_ada.name()}, {"clientID", Zorvik::ServerUtils::ToBase64URL(bytes)}};
        const nlohmann::json suggested = {{"suggested", nlohmann::json::array({entry})}};
        m_backend.SetDocument("/user/" + m_ben.account() + "/friends/suggested", suggested.dump());
        m_suggested = true;
    }
    // The menu by a look at its ball, then its CONNECTIONS bubble.
    return DemoMainMenu::SelectConnections(m_ben, m_ball);
}

bool DemoConnections::SeesAda() {
    // Stays true once seen, even if the bubble later leaves the view.
    if (m_seen) return true;
    auto scope = m_ben.runtime().Enter();
    // Compares with the name as PersonView formats it for a label, which may differ from the raw
    // name.
    const std::string ada = Zorvik::PersonView::LabelText(m_ada.name());
    if (!UserInput::Labelled(ada)) return false;
    m_seen = true;
    m_milestones.Reach(kSeesAda, m_ben.runtime().clock_s(), "her bubble \"" + ada + "\" shows on Ben's view");
    return true;
}

}  // namespace ZorvikDemo
