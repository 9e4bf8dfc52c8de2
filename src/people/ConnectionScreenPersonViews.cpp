/*
 * Lays out people as floating bubbles and draws lines between the connected ones.
 * SyncViewUpdateViews matches the list of views to a set of people, placing a bubble for each
 * newcomer and fading out those who left. UpdateConnectionsView then moves the bubbles by
 * simulated forces, eases their size and alpha, and refreshes the lines. Both work from the size,
 * origin and bubble factory that Enable stores, so Enable comes first. Pressing a bubble leads
 * through OnSelected to a coroutine that may run a tutorial before it opens the person menu.
 */
#include "people/ConnectionScreenPersonViews.h"

#include <algorithm>
#include <cmath>

#include "backend/Features.h"
#include "backend/Profile.h"
#include "facts/PeopleSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/SceneObjectExt.h"
#include "people/AmbassadorInformation.h"
#include "people/ConnectionScreenInterface.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenSelfie.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenPersonViews, "Zorvik.ConnectionScreenPersonViews");

namespace Zorvik {

namespace {

// Held as a runtime service rather than in the component, so the static accessors reach it without
// an instance. It starts at 1, which leaves pending lines unpulsed until an update or ResetPulse
// writes it.
struct PulseState {
    float pendingPulseMul = 1;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Length(const Engine::Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

float ConnectionScreenPersonViews::pendingPulseMul() { return Engine::Runtime::Get().Service<PulseState>().pendingPulseMul; }
void ConnectionScreenPersonViews::pendingPulseMul(float value) {
    Engine::Runtime::Get().Service<PulseState>().pendingPulseMul = value;
}

// The strings are the names the fields are registered under, so renaming a member here does not
// require changing its string.
void ConnectionScreenPersonViews::RegisterFields(Engine::ComponentFields<ConnectionScreenPersonViews>& f) {
    using C = ConnectionScreenPersonViews;
    f.Add("m_menu", &C::m_menu);
    f.Add("m_bubbleParent", &C::m_bubbleParent);
    f.Add("m_baseLineParent", &C::m_baseLineParent);
    f.Add("m_overlayLineParent", &C::m_overlayLineParent);
    f.Add("selfBubbleRadius", &C::selfBubbleRadius);
    f.Add("hostBubbleRadius", &C::hostBubbleRadius);
    f.Add("clientBubbleRadius", &C::clientBubbleRadius);
    f.Add("soloBubbleRadius", &C::soloBubbleRadius);
    f.Add("offlineBubbleRadius", &C::offlineBubbleRadius);
    f.Add("disconnectedFloatDist", &C::disconnectedFloatDist);
    f.Add("connectedFloatDist", &C::connectedFloatDist);
    f.Add("repulseSpeed", &C::repulseSpeed);
    f.Add("maxMoveSpeed", &C::maxMoveSpeed);
    f.Add("minMoveSpeed", &C::minMoveSpeed);
    f.Add("connectedForceMul", &C::connectedForceMul);
    f.Add("centrePullForce", &C::centrePullForce);
    f.Add("offlineCentrePullForce", &C::offlineCentrePullForce);
    f.Add("m_enableActions", &C::m_enableActions);
    f.Add("lineEndSize", &C::lineEndSize);
    f.Add("thinLineEndSize", &C::thinLineEndSize);
    f.Add("thinLineColor", &C::thinLineColor);
    f.Add("fatLineColor", &C::fatLineColor);
    f.Add("lineFadeStartDist", &C::lineFadeStartDist);
    f.Add("lineFadeEndDist", &C::lineFadeEndDist);
    f.Add("randomSeed", &C::randomSeed);
}

// The seed is read once, here. Changing randomSeed later does not affect the generator that is
// already running.
void ConnectionScreenPersonViews::Awake() { m_random.seed(randomSeed); }

void ConnectionScreenPersonViews::OnEnable() {
    // The flag keeps the subscription single: a second OnEnable without an OnDisable between them
    // adds no second handler.
    if (m_viewModeSubscribed) return;
    EventHandlers::Add(MakeHandler(this, &ConnectionScreenPersonViews::OnViewModeChanged));
    m_viewModeSubscribed = true;
}

void ConnectionScreenPersonViews::OnDisable() {
    if (!m_viewModeSubscribed) return;
    // The handler is built anew from the same object and method instead of being stored, so both
    // must stay the same as in OnEnable.
    EventHandlers::Remove(MakeHandler(this, &ConnectionScreenPersonViews::OnViewModeChanged));
    m_viewModeSubscribed = false;
}

// Rescales only the bubbles that exist when the event arrives. Those made later in the bubble view
// get the mono scale from PlaceInBubbleView.
void ConnectionScreenPersonViews::OnViewModeChanged(const void*, ViewModeChanged& e) {
    const float s = e.mode == ViewModeChanged::ViewMode::Mono ? kMonoLabelScale : kStereoLabelScale;
    for (const auto& view : currentViews)
        if (BubbleNode2* bubble = view ? view->bubbleNode.get() : nullptr; bubble && bubble->labelBG)
            bubble->labelBG->transform()->SetLocalScale(Engine::Vector3(s, s, s));
}

// Must run before the first sync: nodeUI creates the bubbles, and width and height give the
// centre, the starting places and the bounds. Neither size may be negative, because the update
// clamps positions between 0 and each of them.
void ConnectionScreenPersonViews::Enable(ConnectionScreenInterface* view, float width, float height,
                                         const Engine::Vector2& origin) {
    m_connectionScreenInterface = view;
    m_enableActions = true;
    nodeUI = Engine::Ref<NodeUI>(ConnectionScreenUI::nodeUI());
    m_width = width;
    m_height = height;
    m_origin = origin;
}

// Restarts the pulse from darkness. With the timer at 0, the update keeps pending lines invisible
// for two seconds before they begin to show.
void ConnectionScreenPersonViews::ResetPulse() {
    pulseTimer = 0;
    pendingPulseMul(0);
}

// mapPosition never includes the origin, which is added only when a bubble or line is placed. A
// new origin therefore shifts the picture without disturbing the simulation.
void ConnectionScreenPersonViews::RefreshBubblePositions(const Engine::Vector2& origin) {
    m_origin = origin;
    for (const auto& v : currentViews)
        if (BubbleNode2* b = v->bubbleNode.get()) b->SetIsolatedPos(v->mapPosition + m_origin);
}

void ConnectionScreenPersonViews::SyncViewUpdateViews(const PersonSet& people) {
    std::vector<std::shared_ptr<PersonView>> collected;
    for (const auto& v : currentViews) {
        // A view whose record is still in the set needs nothing. The rest are either handed to a
        // new record with the same account or faded out.
        if (v->person && people.contains(v->person)) continue;
        // The model may have replaced the person's record: the view moves over.
        PersonPtr replacement;
        // Only a record without a living view qualifies, so two views cannot end up sharing one
        // record.
        for (const PersonPtr& p : people)
            if (p && p->accountID == v->id && p->view.expired()) {
                replacement = p;
                break;
            }
        if (replacement) {
            // The old record lets go of the view first, so that only the replacement points to it.
            // Linking the replacement also keeps it out of the newcomers gathered below, which
            // would give the person a second bubble.
            if (v->person) v->person->view.reset();
            v->person = replacement;
            replacement->view = v;
            continue;
        }
        if (!v->isFadingOut) v->StartFadeOut();
        // A departed view stays in the list across calls until its fade has finished, so it is
        // removed by a later sync rather than at once.
        if (v->hasFinishedFadeout) collected.push_back(v);
    }
    // Removal waits until the loop above is over, since erasing from currentViews while iterating
    // over it would invalidate the iteration.
    for (const auto& v : collected) {
        v->Remove();
        std::erase(currentViews, v);
    }
    // Without a screen interface the bubble layout is used.
    const bool bubbleView = !m_connectionScreenInterface || m_connectionScreenInterface->IsBubbleView();
    // New people in account order: from a fixed seed the same people start
    // at the same places whatever the records' addresses.
    std::vector<PersonPtr> fresh;
    for (const PersonPtr& p : people)
        if (p && p->view.expired()) fresh.push_back(p);
    std::sort(fresh.begin(), fresh.end(), [](const PersonPtr& a, const PersonPtr& b) { return a->accountID < b->accountID; });
    for (const PersonPtr& p : fresh) {
        auto view = PersonView::Make(p);
        if (bubbleView)
            PlaceInBubbleView(*view);
        else
            PlaceInListView(*view);
        currentViews.push_back(view);
    }
    for (const auto& v : currentViews) v->UpdateWarts(nodeUI.get());
}

// The local values are reset after the parent changes, so they are relative to the new parent.
// From then on the isolated position alone places the bubble.
void ConnectionScreenPersonViews::Reparent(BubbleNode2* bubble) const {
    if (!bubble || !m_bubbleParent) return;
    Engine::Transform* t = bubble->transform();
    t->SetParent(m_bubbleParent.get(), false);
    t->SetLocalScale(Engine::Vector3::one);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalPosition(Engine::Vector3::zero);
}

void ConnectionScreenPersonViews::PlaceInBubbleView(PersonView& view) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Two separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in either order, and the same seed could give different places.
    const float r1 = unit(m_random);
    const float r2 = unit(m_random);
    // Starting places fall in the middle half of the area on each axis. With a width of 400, r1 =
    // 0 gives x = 100 and r1 = 1 would give x = 300.
    view.mapPosition = Engine::Vector2(m_width / 2, m_height / 2) +
                       Engine::Vector2((r1 - 0.5f) * m_width, (r2 - 0.5f) * m_height) * 0.5f;
    BubbleNode2* bubble = view.CreateBubble(nodeUI.get(), Engine::Vector2(0, 0), view.mapPosition + m_origin, 1);
    // The view stays in the list even without a bubble, which is why the code that goes through
    // the views tests for a null one.
    if (!bubble) return;
    Reparent(bubble);
    if (ZorvikDynamicReality::isMagicWindow() && bubble->labelBG)
        bubble->labelBG->transform()->SetLocalScale(Engine::Vector3(kMonoLabelScale, kMonoLabelScale, kMonoLabelScale));
    if (const auto tmpl = NodeUI::GlobalTemplate("AmbassadorTemplate"); tmpl && bubble->scaler) {
        if (Engine::GameObject* circle =
                SceneObjectExt::CloneTemplate(tmpl, bubble->scaler->transform(), "AmbassadorCircle", true)) {
            circle->transform()->SetLocalRotation(Engine::Quaternion::identity);
            circle->transform()->SetSiblingIndex(3);
            if (auto* info = circle->GetComponent<AmbassadorInformation>()) info->Initialize(view.person);
        }
    }
    if (m_enableActions) {
        const PersonPtr person = view.person;
        // The action holds a Ref and looks the component up when pressed. If that gives null, the
        // press does nothing.
        const Engine::Ref<ConnectionScreenPersonViews> self(this);
        bubble->SetAction([self, person](BubbleNode2*) {
            if (ConnectionScreenPersonViews* views = self.get()) views->OnSelected(person);
        });
    }
    ConnectionScreenSelfie::ShowSelfie(*view.person, bubble, true);
}

void ConnectionScreenPersonViews::PlaceInListView(PersonView& view) {
    view.mapPosition = Engine::Vector2(m_width / 2, m_height / 2);
    // List position 0 starts exactly at the centre. The others are scattered up to 100 units from
    // it on each axis, so that they do not all start on one point, where no repulsion acts.
    if (view.person->listPosition != 0) {
        std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
        const float dx = offset(m_random);
        const float dy = offset(m_random);
        view.mapPosition = view.mapPosition + Engine::Vector2(dx, dy);
    }
    BubbleNode2* bubble =
        view.CreateBubble(nodeUI.get(), view.mapPosition + m_origin, view.mapPosition + m_origin, 1);
    if (!bubble) return;
    Reparent(bubble);
    if (m_enableActions) {
        const PersonPtr person = view.person;
        const Engine::Ref<ConnectionScreenPersonViews> self(this);
        bubble->SetAction([self, person](BubbleNode2*) {
            if (ConnectionScreenPersonViews* views = self.get()) views->OnSelected(person);
        });
    }
    ConnectionScreenSelfie::ShowSelfie(*view.person, bubble, false);
}

void ConnectionScreenPersonViews::OnSelected(const PersonPtr& person) {
    if (!person) return;
    Engine::Debug::Log("Connections screen: selected " + person->accountID);
    // The task runs on the screen's bubble factory, which outlives a view switch.
    BaseComponent* runner = nodeUI ? static_cast<BaseComponent*>(nodeUI.get()) : this;
    runner->StartCoroutine(SelectPerson(Engine::Ref<ConnectionScreenPersonViews>(this), person));
}

// Both parameters are taken by value, so they live in the coroutine's frame and stay valid while
// it is suspended in a tutorial.
Engine::Coroutine ConnectionScreenPersonViews::SelectPerson(Engine::Ref<ConnectionScreenPersonViews> self,
                                                            PersonPtr person) {
    Profile* profile = Profile::exists() ? Profile::instance() : nullptr;
    // The flag selects which first press leads to a tutorial: with it on, the user's own bubble;
    // with it off, a friend's. Without a profile no tutorial runs and the menu opens directly.
    if (Features::IsEnabled(Feature::Orbiq2)) {
        if (person->isSelf() && profile && !profile->HasCompleted(PeopleSources::ORBIQ_COMPLETED_KEY)) {
            auto tutorial = PeopleSources::RunTutorial(PeopleSources::Tutorial::Orbiq);
            co_await tutorial;
        }
    } else if (!person->isSelf() && person->isFriend() && profile &&
               !profile->HasCompleted(PeopleSources::PARLO_COMPLETED_KEY)) {
        auto tutorial = PeopleSources::RunTutorial(PeopleSources::Tutorial::Parlo);
        co_await tutorial;
    }
    // Looked up only after the wait, because the component or its menu may be gone by the time a
    // tutorial ends.
    ConnectionScreenPersonViews* views = self.get();
    if (!views || !views->m_menu) co_return;
    views->m_menu->ShowPersonMenu(person, views->m_connectionScreenInterface);
}

void ConnectionScreenPersonViews::ClearViews() {
    for (const auto& v : currentViews) v->StartFadeOut();
    for (auto& [key, line] : m_connectingLines) {
        if (line.lineObj) Engine::Object::Destroy(line.lineObj.get());
        if (line.thinLineObj) Engine::Object::Destroy(line.thinLineObj.get());
    }
    m_connectingLines.clear();
    currentViews.clear();
}

// A pair is pending only if one of the two is the user and the other is in the pending set. The
// set is searched by address, so the arguments must be the records themselves, not copies.
bool ConnectionScreenPersonViews::IsPending(const Person& a, const Person& b) const {
    const PersonSet* pending = m_connectionScreenInterface ? m_connectionScreenInterface->pendingConnections() : nullptr;
    if (!pending) return false;
    auto holds = [&](const Person& p) {
        return std::any_of(pending->begin(), pending->end(), [&](const PersonPtr& q) { return q.get() == &p; });
    };
    return (a.isSelf() && holds(b)) || (b.isSelf() && holds(a));
}

// Fades by the gap between the bubbles' rims, from 0 at lineFadeEndDist to 1 at lineFadeStartDist,
// with a smooth start and finish. For distances of 20 and 100, a gap of 40 gives c = 0.25 and an
// alpha of about 0.16. The two distances must differ, or the division is by zero.
float ConnectionScreenPersonViews::LineAlpha(float dist, float r1, float r2) const {
    const float c = Clamp01((dist - r1 - r2 - lineFadeEndDist) / (lineFadeStartDist - lineFadeEndDist));
    return 3 * c * c - 2 * c * c * c;
}

void ConnectionScreenPersonViews::UpdateConnectionsView() {
    // Unscaled time keeps the bubbles moving at the same pace whatever the engine's time scale is.
    UpdateConnectionsView(static_cast<float>(Engine::Time::unscaledDeltaTime()));
}

void ConnectionScreenPersonViews::UpdateConnectionsView(float dt) {
    pulseTimer += dt;
    // A wave between 0 and 1, about one beat a second, multiplied by a ramp that is 0 until second
    // 2 and full from second 3. At 2.5 seconds the wave is about 0.83 and the ramp 0.5, giving
    // about 0.41.
    pendingPulseMul((0.5f * std::sin(6 * pulseTimer) + 0.5f) * Clamp01(pulseTimer - 2));

    const Engine::Vector2 centre(m_width / 2, m_height / 2);
    // Every line starts the frame unmarked. DrawLine marks the ones still wanted, and the loop at
    // the end destroys the rest.
    for (auto& [key, line] : m_connectingLines) line.setThisFrame = false;
    const PersonSet* pending = m_connectionScreenInterface ? m_connectionScreenInterface->pendingConnections() : nullptr;

    // The forces of all views are computed before any view moves, so the result does not depend on
    // the order of the list.
    for (const auto& a : currentViews) {
        a->floatForce = Engine::Vector2(0, 0);
        a->shownConnected = false;
        const Person* pa = a->person.get();
        if (!pa) continue;
        a->floatForce = (centre - a->mapPosition) * (pa->isOnline ? centrePullForce : offlineCentrePullForce);
        const BubbleNode2* ba = a->bubbleNode.get();
        const float ra = ba ? ba->GetRadius() : 0;
        for (const auto& b : currentViews) {
            const Person* pb = b->person.get();
            if (!pb || pb == pa) continue;
            const Engine::Vector2 d = b->mapPosition - a->mapPosition;
            const float dist = Length(d);
            // Bubbles on the same point have no direction to push in, and the divisions below
            // would be by zero.
            if (dist < 0.0001f) continue;
            const BubbleNode2* bb = b->bubbleNode.get();
            const float rb = bb ? bb->GetRadius() : 0;
            const float R = ra + rb;
            if (pa->IsConnectedToHost(pb, pending)) {
                // Acts as a spring with rest length R + connectedFloatDist: closer pushes apart,
                // farther pulls together, each time by half the difference. With R = 100, a float
                // distance of 20 and dist = 240, the factor is -0.5, a pull of 60 units before
                // connectedForceMul.
                a->floatForce = a->floatForce - (d / 2) * ((R + connectedFloatDist - dist) / dist) * connectedForceMul;
                a->shownConnected = true;
                DrawLine(pa->accountID, pb->accountID, a->mapPosition, b->mapPosition, ra, rb, IsPending(*pa, *pb));
            } else if (dist < R + disconnectedFloatDist) {
                a->floatForce = a->floatForce - (d / 2) * ((R + disconnectedFloatDist - dist) / dist);
            }
        }
    }

    // Makes the easing independent of the frame rate, with repulseSpeed as the share covered in
    // one second. At 0.75, a step of half a second covers 0.5, and two of them leave 0.25. It must
    // not exceed 1, since a negative base with a fractional power gives no number.
    const float k = 1 - std::pow(1 - repulseSpeed, dt);
    const float maxStep = maxMoveSpeed * dt;
    const float minStep = minMoveSpeed * dt;
    BubbleNode2* gazed = BubbleGaze::LookingAt();
    for (const auto& v : currentViews) {
        Person* p = v->person.get();
        if (!p) continue;
        v->RefreshColour();
        const Engine::Vector2 inside(std::clamp(v->mapPosition.x, 0.0f, m_width),
                                     std::clamp(v->mapPosition.y, 0.0f, m_height));
        // Outside the area, the distance back to the edge is added as a force, so a stray bubble
        // drifts in rather than jumping.
        v->floatForce = v->floatForce + (inside - v->mapPosition);
        Engine::Vector2 step = v->floatForce * k;
        const float len = Length(step);
        // Caps the speed while keeping the direction: at a maxMoveSpeed of 300 and dt = 0.02, no
        // step is longer than 6 units.
        if (len > maxStep) {
            step = step * (maxStep / len);
        } else if (len <= minStep) {
            // Tiny steps are dropped so that a bubble near its balance comes to rest instead of
            // trembling.
            step = Engine::Vector2(0, 0);
        } else if (len < 2 * minStep) {
            step = step * (std::max(0.0f, minStep * (len - minStep)) / len);
        }
        // The user's own bubble is pinned to the centre whatever its force, so the others arrange
        // themselves around it.
        if (p->isSelf())
            v->mapPosition = centre;
        else
            v->mapPosition = v->mapPosition + step;

        BubbleNode2* bubble = v->bubbleNode.get();
        if (!bubble) continue;
        bubble->SetIsolatedPos(v->mapPosition + m_origin);
        // Being offline outranks being connected, and a connection outranks being the user: the
        // user's own bubble has its own size only while no connection is shown.
        float target;
        if (!p->isOnline)
            target = offlineBubbleRadius;
        else if (v->shownConnected)
            target = p->isSessionHost ? hostBubbleRadius : clientBubbleRadius;
        else
            target = p->isSelf() ? selfBubbleRadius : soloBubbleRadius;
        // Looking at a bubble enlarges it to at least the user's size, but never shrinks one that
        // is already larger.
        if (gazed == bubble) target = std::max(target, selfBubbleRadius);
        const float r = bubble->GetIsolatedRadius();
        // Each call closes 5% of the gap, so from 40 towards 60 the radius goes 41, then 41.95.
        // Within 0.01 it snaps to the target, which the easing alone would only approach.
        bubble->SetIsolatedRadius(std::abs(target - r) > 0.01f ? r + 0.05f * (target - r) : target);
        // The same easing for the fade-in: from 0 the alpha goes 0.05, then 0.0975, and it is set
        // to 1 once within 0.001.
        if (std::abs(1 - v->baseFadeAlpha) > 0.001f)
            v->baseFadeAlpha = 1 - 0.95f * (1 - v->baseFadeAlpha);
        else
            v->baseFadeAlpha = 1;
        bubble->SetAlpha(v->baseFadeAlpha * v->maxAlpha);
        v->RefreshHostIcon();
        if (p->isSelf()) {
            // The user's own spectator count shows only while hosting with bit value 2 set in the
            // mode.
            if (p->isSessionHost && (p->personalSpectateMode & 2) != 0) {
                if (BubbleLabel* label = v->spectateIndicator.get()) {
                    label->SetIcon(NodeUI::GlobalSprite("IconSpectate"));
                    label->SetText(std::to_string(p->spectateCount));
                    label->gameObject()->SetActive(true);
                }
            } else {
                // Hiding comes first, so that for a user who is spectating, whatever
                // RefreshSpectateIndicator sets afterwards stands.
                if (BubbleLabel* label = v->spectateIndicator.get()) label->gameObject()->SetActive(false);
                if (p->isSpectator) v->RefreshSpectateIndicator(nullptr);
            }
        } else {
            v->RefreshSpectateIndicator(nullptr);
            v->RefreshPublishedIndicator();
        }
    }

    // erase returns the next iterator, so the loop advances by itself only past the lines it
    // keeps.
    for (auto it = m_connectingLines.begin(); it != m_connectingLines.end();) {
        if (it->second.setThisFrame) {
            ++it;
            continue;
        }
        if (it->second.lineObj) Engine::Object::Destroy(it->second.lineObj.get());
        if (it->second.thinLineObj) Engine::Object::Destroy(it->second.thinLineObj.get());
        it = m_connectingLines.erase(it);
    }
}

void ConnectionScreenPersonViews::DrawLine(const std::string& id1, const std::string& id2, const Engine::Vector2& p1,
                                           const Engine::Vector2& p2, float r1, float r2, bool pending) {
    // Only one order of the two ids passes, so a pair reported from both ends still gets a single
    // line. Equal ids get none.
    if (CompareNames(id2, id1) < 1) return;
    const std::string key = id1 + id2;
    auto it = m_connectingLines.find(key);
    if (it == m_connectingLines.end()) {
        ConnectingLine line;
        // If the template is missing, the entry is stored with empty references and PlaceLine
        // skips them.
        if (const auto tmpl = NodeUI::GlobalTemplate("TemplateLine")) {
            line.lineObj = Engine::Ref<Engine::GameObject>(
                SceneObjectExt::CloneTemplate(tmpl, m_baseLineParent.get(), "TestLine", true));
            line.thinLineObj = Engine::Ref<Engine::GameObject>(
                SceneObjectExt::CloneTemplate(tmpl, m_overlayLineParent.get(), "TestLine", true));
        }
        it = m_connectingLines.emplace(key, line).first;
    }
    ConnectingLine& line = it->second;
    line.setThisFrame = true;
    line.isPending = pending;
    const Engine::Vector2 delta = p2 - p1;
    const float dist = Length(delta);
    // With both ends on one point the direction is zero, which avoids dividing by zero.
    const Engine::Vector2 dir = dist > 0 ? delta / dist : Engine::Vector2(0, 0);
    float alpha = LineAlpha(dist, r1, r2);
    // A pending line reaches at most half the strength of an established one, at the top of the
    // pulse.
    if (pending) alpha *= pendingPulseMul() * 0.5f;
    // Works on copies, so the fade replaces only the alpha and the configured colours stay
    // unchanged.
    Engine::Color fat = fatLineColor;
    fat.a = alpha;
    Engine::Color thin = thinLineColor;
    thin.a = alpha;
    // Each end sits inside its bubble's rim by a share of the radius: with lineEndSize = 0.1 and
    // r1 = 50 the line starts 45 units from the centre, so 5 units overlap the bubble.
    PlaceLine(line.lineObj.get(), p1 + dir * ((1 - lineEndSize) * r1), p2 - dir * ((1 - lineEndSize) * r2), 10, fat);
    PlaceLine(line.thinLineObj.get(), p1 + dir * ((1 - thinLineEndSize) * r1), p2 - dir * ((1 - thinLineEndSize) * r2),
              2, thin);
}

void ConnectionScreenPersonViews::PlaceLine(Engine::GameObject* line, const Engine::Vector2& a, const Engine::Vector2& b,
                                            float width, const Engine::Color& colour) const {
    if (!line) return;
    if (auto* image = line->GetComponent<Engine::Image>()) image->color = colour;
    auto* rect = line->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    // The line is an image centred between its ends, stretched to their distance and turned to
    // their slope. From (0, 0) to (30, 40), before the origin is added, the middle is (15, 20),
    // the length 50 and the angle about 53 degrees.
    const Engine::Vector2 mid = (a + b) / 2 + m_origin;
    rect->SetAnchoredPosition(mid);
    rect->SetSizeDelta(Engine::Vector2(Length(b - a), width));
    const float angle = std::atan2(b.y - a.y, b.x - a.x) * 180.0f / 3.14159265358979f;
    rect->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, angle));
}

}  // namespace Zorvik
