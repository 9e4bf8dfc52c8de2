#pragma once
// Draws one view of the connections screen: a round bubble per shown person
// floating on a flat map, moved each frame by a small force simulation
// (every pair compared: unconnected bubbles push apart to a wide gap, the
// members of a session settle a short gap from their host and are joined by
// a line, everyone is pulled gently to the middle), coloured by relationship
// and status and marked with the person's session, spectate and mail state.
// The view decides who is shown (SyncViewUpdateViews); this component never
// reads the people table itself.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "people/Person.h"
#include "people/PersonView.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Engine {
class GameObject;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ConnectionScreenInterface;
class ConnectionScreenPersonMenu;
class NodeUI;
struct ViewModeChanged;

class ConnectionScreenPersonViews : public BaseComponent {
public:
    struct ConnectingLine {
        Engine::Ref<Engine::GameObject> lineObj;
        Engine::Ref<Engine::GameObject> thinLineObj;
        bool setThisFrame = false;
        bool isPending = false;
    };

    // Scale of the bubbles' name labels on the phone and, after a change of
    // view, in the headset.
    static constexpr float kMonoLabelScale = 0.7f;
    static constexpr float kStereoLabelScale = 0.5f;

    Engine::Ref<NodeUI> nodeUI;
    ConnectionScreenInterface* m_connectionScreenInterface = nullptr;
    // In the order the views were made.
    std::vector<std::shared_ptr<PersonView>> currentViews;
    // Scene data.
    Engine::Ref<ConnectionScreenPersonMenu> m_menu;
    Engine::Ref<Engine::Transform> m_bubbleParent;
    Engine::Ref<Engine::Transform> m_baseLineParent;
    Engine::Ref<Engine::Transform> m_overlayLineParent;
    float m_width = 0;
    float m_height = 0;
    Engine::Vector2 m_origin;
    std::map<std::string, ConnectingLine> m_connectingLines;
    float pulseTimer = 0;

    float selfBubbleRadius = 40;
    float hostBubbleRadius = 50;
    float clientBubbleRadius = 40;
    float soloBubbleRadius = 40;
    float offlineBubbleRadius = 40;
    float disconnectedFloatDist = 100;
    float connectedFloatDist = 25;
    float repulseSpeed = 0.999f;
    float maxMoveSpeed = 100;
    float minMoveSpeed = 0;
    float connectedForceMul = 1;
    float centrePullForce = 0.01f;
    float offlineCentrePullForce = 0.001f;
    bool m_enableActions = true;
    float lineEndSize = 0.107f;
    float thinLineEndSize = 0.179f;
    Engine::Color thinLineColor = Engine::Color::white;
    Engine::Color fatLineColor = Engine::Color::black;
    float lineFadeStartDist = 80;
    float lineFadeEndDist = 120;
    // Seeds where new bubbles start on the map.
    std::uint32_t randomSeed = 5489;

    // Brightness of pending lines, shared by both views of a runtime.
    static float pendingPulseMul();
    static void pendingPulseMul(float value);

    void Enable(ConnectionScreenInterface* view, float width, float height, const Engine::Vector2& origin);
    void SyncViewUpdateViews(const PersonSet& people);
    // One frame of movement, lines, colours and marks, dt the frame's
    // unscaled time step.
    void UpdateConnectionsView();
    void UpdateConnectionsView(float dt);
    void ClearViews();
    void Disable() { ClearViews(); }
    void ResetPulse();
    void RefreshBubblePositions(const Engine::Vector2& origin);
    // The alpha of a line between bubbles of radii r1 and r2 whose centres
    // are dist apart (before the pending pulse).
    float LineAlpha(float dist, float r1, float r2) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenPersonViews>& f);

private:
    void PlaceInBubbleView(PersonView& view);
    void PlaceInListView(PersonView& view);
    void Reparent(BubbleNode2* bubble) const;
    void DrawLine(const std::string& id1, const std::string& id2, const Engine::Vector2& p1,
                  const Engine::Vector2& p2, float r1, float r2, bool pending);
    void PlaceLine(Engine::GameObject* line, const Engine::Vector2& a, const Engine::Vector2& b, float width,
                   const Engine::Color& colour) const;
    void OnSelected(const PersonPtr& person);
    static Engine::Coroutine SelectPerson(Engine::Ref<ConnectionScreenPersonViews> self, PersonPtr person);
    bool IsPending(const Person& a, const Person& b) const;
    // The name labels of the shown bubbles follow the view: larger on the phone.
    void OnViewModeChanged(const void*, ViewModeChanged& e);
    bool m_viewModeSubscribed = false;

    std::mt19937 m_random{5489};
};

}  // namespace Zorvik
