#include "DemoConnections.h"

#include <nlohmann/json.hpp>

#include "DemoMainMenu.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "backend/ServerUtils.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "standin/BackendStandIn.h"
#include "ui/bubbles/BubbleNode2.h"

namespace ZorvikDemo {

void DemoConnections::AddMilestones(Milestones& milestones) { milestones.Insert(kSeesAda, "Ben requested to join"); }

DemoConnections::DemoConnections(DemoUser& ada, DemoUser& ben, Milestones& milestones,
                                 ZorvikTest::BackendStandIn& backend)
    : m_ada(ada), m_ben(ben), m_milestones(milestones), m_backend(backend) {}

bool DemoConnections::Open() {
    const auto& client = m_ada.ids().client;
    const std::vector<std::uint8_t> bytes(client.begin(), client.end());
    const nlohmann::json entry = {
        {"id", m_ada.account()}, {"name", m_ada.name()}, {"clientID", Zorvik::ServerUtils::ToBase64URL(bytes)}};
    const nlohmann::json suggested = {{"suggested", nlohmann::json::array({entry})}};
    m_backend.SetDocument("/user/" + m_ben.account() + "/friends/suggested", suggested.dump());
    // The main menu, then its CONNECTIONS bubble.
    return DemoMainMenu::SelectConnectionsAtOnce(m_ben);
}

bool DemoConnections::SeesAda() {
    if (m_seen) return true;
    auto scope = m_ben.runtime().Enter();
    Zorvik::ConnectionScreenUI* screen = Zorvik::ConnectionScreenUI::Open();
    Engine::GameObject* viewObj = screen ? screen->m_bubblesView.get() : nullptr;
    auto* view = viewObj ? viewObj->GetComponent<Zorvik::ConnectionScreenBubbleView>() : nullptr;
    auto* views = view ? view->m_connectionScreenViews.get() : nullptr;
    if (!views) return false;
    for (const auto& v : views->currentViews) {
        if (!v->person || v->id != m_ada.account() || !v->bubbleNode) continue;
        m_seen = true;
        m_milestones.Reach(kSeesAda, m_ben.runtime().clock_s(),
                           "her bubble \"" + v->bubbleNode->GetLabelText() + "\" in Ben's bubble view");
        return true;
    }
    return false;
}

}  // namespace ZorvikDemo
