/*
 * Runs the notification stack from arrival to removal. The Show overloads end in ShowNotification,
 * which takes or reuses an object, holds it in `pending` during a pause or inserts it, and then
 * has RebuildStack chain the entries by parent. FrameUpdate runs each frame and once after each
 * insertion; it times the front against frontTime and calls RemoveFront, which fades the old front
 * and starts the next one. Placement follows stickyHeadForwards, which trails the head while a
 * response is awaited. An object must have left both the stack and `pending` before Reclaim will
 * return it to the pool.
 */
#include "ui/panes/Notifications.h"

#include <algorithm>
#include <exception>

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "facts/MenuSources.h"
#include "foundation/Ease.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "storage/Database.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/NotificationPool.h"
#include "ui/panes/NotificationsSessionSide.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/TrackingSources.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Notifications, "Zorvik.Notifications",
                          Engine::Field("depth", &Zorvik::Notifications::depth),
                          Engine::Field("height", &Zorvik::Notifications::height),
                          Engine::Field("displayTimeSecs", &Zorvik::Notifications::displayTimeSecs),
                          Engine::Field("stackOffset", &Zorvik::Notifications::stackOffset),
                          Engine::Field("maxVisibleInStack", &Zorvik::Notifications::maxVisibleInStack),
                          Engine::Field("verbose", &Zorvik::Notifications::verbose));

namespace Zorvik {

namespace {

// How far the front trails the head while it waits for a response.
constexpr float kStickyLag_rad = 0.5235988f;
// The slide forward after a removal, in seconds.
constexpr double kSlide_s = 0.5;

Engine::Transform* CameraTransform() { return Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr; }

// `from` turned towards `to` by at most maxRadians (both horizontal, unit length).
Engine::Vector3 RotateTowards(const Engine::Vector3& from, const Engine::Vector3& to, float maxRadians) {
    // The angle comes in degrees, so the limit is converted: 0.5235988 rad is 30 degrees.
    const float angle_deg = Engine::Vector3::Angle(from, to);
    const float max_deg = maxRadians * Engine::Mathf::Rad2Deg;
    if (angle_deg <= max_deg) return to.normalized() * from.magnitude();
    Engine::Vector3 axis = Engine::Vector3::Cross(from, to);
    // Opposite vectors have a cross product of zero and so give no axis; turning about up keeps
    // the result horizontal.
    if (axis.sqrMagnitude() < 1e-12f) axis = Engine::Vector3::up;
    return Engine::Quaternion::AngleAxis(max_deg, axis.normalized()) * from;
}

// Null when the notification has no child or its first child has no canvas, so callers test the
// result.
Engine::Canvas* FirstChildCanvas(Notification* n) {
    Engine::Transform* t = n->transform();
    if (t->childCount() == 0) return nullptr;
    return t->GetChild(0)->gameObject()->GetComponent<Engine::Canvas>();
}

}  // namespace

double Notifications::Now() { return Engine::Time::realtimeSinceStartup(); }

void Notifications::Wake() {
    Singleton<Notifications>::Wake();
    // A second instance stops here: the sources below must stay with the registered one.
    if (instance() != this) return;
    m_pool = Engine::Ref<NotificationPool>(GetComponent<NotificationPool>());
    // The layers below the UI show their notices through the stack while it exists.
    Database::SetNotificationSource([](LocalizedStrings id) {
        // Looked up at each call rather than captured, so a notice that comes when no stack exists
        // gets false instead of reaching a dead object.
        if (!exists()) return false;
        instance()->Show(id);
        return true;
    });
    ServerStatus::SetNotificationSource([](LocalizedStrings id) {
        if (!exists()) return false;
        instance()->Show(id);
        return true;
    });
    Account::SetNotificationSource([](const std::string& text) {
        if (!exists()) return false;
        instance()->Show(text);
        return true;
    });
    NotificationsSessionSide::Install();
    // These sides are registered with `this` as the key, and Teardown removes them by the same
    // key.
    ZorvikDynamicReality::sides().notificationsPaused.Set(this, [] { return exists() && instance()->paused; });
    ZorvikDynamicReality::sides().pauseNotifications.Set(this, [](bool pause) {
        if (exists()) instance()->Pause(pause);
    });
    TrackingSources::sides().notificationsPaused.Set(this, [] { return exists() && instance()->paused; });
    TrackingSources::sides().showNotification.Set(this, [](LocalizedStrings id) {
        if (exists()) instance()->Show(id);
    });
}

void Notifications::Teardown() {
    // Asked before the base teardown, which may end the registration. Only the registered instance
    // clears the sources; a duplicate that goes away must leave them working.
    const bool registered = exists() && instance() == this;
    Singleton<Notifications>::Teardown();
    if (!registered) return;
    Database::SetNotificationSource({});
    ServerStatus::SetNotificationSource({});
    Account::SetNotificationSource({});
    NotificationsSessionSide::Remove();
    ZorvikDynamicReality::sides().notificationsPaused.Remove(this);
    ZorvikDynamicReality::sides().pauseNotifications.Remove(this);
    TrackingSources::sides().notificationsPaused.Remove(this);
    TrackingSources::sides().showNotification.Remove(this);
}

Notification* Notifications::Show(LocalizedStrings id) {
    return Show(NotificationParams(id).WithTimeout(displayTimeSecs));
}

Notification* Notifications::Show(const std::string& text) {
    return Show(NotificationParams(text).WithTimeout(displayTimeSecs));
}

Notification* Notifications::Show(const NotificationParams& p) {
    // A params object that is missing or is not a Notification gives null here, and
    // ShowNotification then takes one from the pool.
    auto* given = dynamic_cast<Notification*>(p.m_notification.get());
    return ShowNotification(p.m_prefix, p.m_suffix, p.m_response1Text, p.m_response1Func, p.m_response2Text,
                            p.m_response2Func, given, p.m_displayTimeout, p.m_immediate, p.m_overridesfx, false);
}

bool Notifications::InStack(const Notification* n) const {
    // Compares raw pointers, so an entry still matches by address when its object is gone and
    // get() would give null.
    return std::any_of(notificationStack.begin(), notificationStack.end(),
                       [n](const Engine::Ref<Notification>& r) { return r.rawPointer() == n; });
}

bool Notifications::IsPending(const Notification* n) const {
    return pending && std::any_of(pending->begin(), pending->end(),
                                  [n](const NotificationArgs& a) { return a.notification.rawPointer() == n; });
}

// Shows a notification now or holds it back. `given` is an object to show again, or null to take
// one from the pool; `resuming` marks the replay of held records by Pause. Returns null when no
// object could be had. After an exception it returns whatever object it had by then, which need
// not be in the stack.
Notification* Notifications::ShowNotification(const std::string& prefix, const std::string& suffix,
                                              const std::optional<std::string>& response1Text,
                                              const Notification::Responder& response1Func,
                                              const std::optional<std::string>& response2Text,
                                              const Notification::Responder& response2Func, Notification* given,
                                              float displayTimeout, bool immediateFlag,
                                              const std::optional<UISFXRecord>& overridesfx, bool resuming) {
    // Logged when asked for; a held-back one shown on resume was logged then.
    if (!resuming) Engine::Debug::Log("Notification: " + prefix + " " + suffix);
    Notification* n = given;
    try {
        bool immediate = immediateFlag;
        if (!n) {
            if (!m_pool) {
                Engine::Debug::LogError("Notifications has no pool");
                return nullptr;
            }
            // Must be set before getNext, since the pool hands the override to the object while
            // taking it.
            m_pool->m_next_sfx_override = overridesfx;
            n = m_pool->getNext(true);
            if (!n && paused && !immediate) {
                // Nothing to show it on yet (no system menu before boot): held back
                // without an object, which it takes on resume.
                if (!pending) pending.emplace();
                // The record keeps the sound override itself, because there is no object yet to
                // carry it; the replay passes it to the pool.
                pending->push_back(NotificationArgs{prefix, suffix, displayTimeout, response1Text, response1Func,
                                                    response2Text, response2Func, nullptr, overridesfx, false});
                return nullptr;
            }
            if (!n) {
                Engine::Debug::LogError("No notification object to show \"" + prefix + "\"");
                return nullptr;
            }
            if (Engine::Canvas* c = FirstChildCanvas(n)) c->sortingOrder = 200;
        } else {
            // For a given object its own flag counts and immediateFlag is ignored. A replayed one
            // is never immediate, so it queues like the others.
            immediate = resuming ? false : n->immediate;
            // An object shown again leaves its old place first: it is in one place at a time.
            if (!resuming && pending)
                std::erase_if(*pending, [n](const NotificationArgs& a) { return a.notification.rawPointer() == n; });
            if (InStack(n)) {
                const bool wasFront = notificationStack.front().rawPointer() == n;
                std::erase_if(notificationStack, [n](const Engine::Ref<Notification>& r) { return r.rawPointer() == n; });
                // The next entry is a child of the departing front, so it is moved under this
                // object first; otherwise it would travel with the old front. Its display time
                // starts afresh.
                if (wasFront && !notificationStack.empty() && notificationStack.front()) {
                    notificationStack.front()->transform()->SetParent(transform(), false);
                    frontTime = Now();
                }
                n->transform()->SetParent(transform(), false);
            }
        }

        if (!immediate && paused) {
            if (!pending) pending.emplace();
            // Here the object exists and already carries its sound, so the record copies the
            // override from it. The stack is left as it is until the resume.
            pending->push_back(NotificationArgs{prefix, suffix, displayTimeout, response1Text, response1Func,
                                                response2Text, response2Func, Engine::Ref<Notification>(n),
                                                n->overridesfx, false});
            return n;
        }

        n->SetText(prefix, suffix);
        n->SetAlpha(0);
        n->immediate = immediate;
        n->onQueueUp();
        // The second response depends on the first: without response1Text neither is passed on.
        if (response1Text) n->SetResponses(response1Text, response2Text, response1Func, response2Func);
        n->displayTimeout = displayTimeout;

        // Plain notifications go to the end. One that needs a response goes before the first entry
        // that is not awaiting one: with A awaiting and B and C plain, it gets index 1, between A
        // and B. If all entries are awaiting, it stays at the end.
        std::size_t index = notificationStack.size();
        if (n->RequiresResponse() && !notificationStack.empty()) {
            for (std::size_t i = 0; i < notificationStack.size(); ++i) {
                Notification* entry = notificationStack[i].get();
                if (!entry || !entry->AwaitingResponse()) {
                    index = i;
                    break;
                }
            }
        }
        if (immediate) {
            if (verbose)
                Engine::Debug::Log("#### Immediate so index " + std::to_string(index) + "->0 :" + prefix);
            // Overrides the search above: an immediate notification takes the front even from one
            // that awaits a response.
            index = 0;
        }
        if (verbose) {
            Engine::Debug::Log("#####   Inserting at pos " + std::to_string(index) + "item:" + prefix + suffix);
            if (Notification* f = front())
                Engine::Debug::Log(std::string("#####   front (imm:") + (f->immediate ? "True" : "False") +
                                   ")is currently:" + f->GetText());
        }

        notificationStack.insert(notificationStack.begin() + static_cast<std::ptrdiff_t>(index),
                                 Engine::Ref<Notification>(n));
        RebuildStack();
        n->transform()->SetLocalPosition(stackOffset);
        n->transform()->SetLocalRotation(Engine::Quaternion::identity);

        // A new front starts its own clock and is placed where the head faces now. This comes
        // after the insertion because Ping reads front().
        if (index == 0) {
            frontTime = Now();
            SyncHeadForwards(false);
            Ping();
            if (n->RequiresResponse()) n->ShowResponses();
        }
        n->HideBubbleLabels();
        UpdateFrontPosition();
        // Active before the update, which may already start its fade-out.
        n->gameObject()->SetActive(true);
        FrameUpdate();
        return n;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Notification failed: ") + e.what());
        return n;
    }
}

void Notifications::RebuildStack() {
    // Entries whose objects are gone are dropped; the stack relies on each entry's parent.
    for (std::size_t i = 0; i < notificationStack.size();) {
        if (notificationStack[i]) {
            ++i;
            continue;
        }
        Engine::Debug::Log("Notification stack error, removing item");
        notificationStack.erase(notificationStack.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (notificationStack.empty()) return;

    // Safe to dereference from here on only because the loop above dropped the entries whose
    // objects are gone.
    Notification* first = notificationStack.front().get();
    // The front lives under this object, which is kept across loads; a front at the root is kept itself.
    if (!first->transform()->parent()) SceneObjectExt::KeepAcrossScenes(first->gameObject(), false);
    // An immediate front breaks through a pause: it is shown too.
    if (!paused || first->immediate) first->onShow();

    const bool phone = ZorvikDynamicReality::isMagicWindow();
    for (std::size_t k = 1; k < notificationStack.size(); ++k) {
        Notification* entry = notificationStack[k].get();
        entry->transform()->SetParent(notificationStack[k - 1]->transform(), false);
        // The front counts towards the limit: with maxVisibleInStack at 3, entries 1 and 2 are
        // shown and entry 3 onwards are queued.
        if (static_cast<std::int32_t>(k) < maxVisibleInStack)
            entry->onShow();
        else
            entry->onQueueUp();
        // In the phone view an immediate front hides the stack behind it.
        if (phone)
            if (Engine::Canvas* c = FirstChildCanvas(entry)) c->gameObject()->SetActive(!first->immediate);
    }
    for (const auto& entry : notificationStack) {
        // The offset is relative to the parent, so it adds up along the chain: the third entry
        // sits two offsets from the front. UpdateFrontPosition then places the front itself,
        // except in the phone view.
        entry->transform()->SetLocalPosition(stackOffset);
        entry->transform()->SetLocalRotation(Engine::Quaternion::identity);
    }
}

void Notifications::Update() { FrameUpdate(); }

// Decides once a frame whether the front stays. A front with responses waits for an answer or a
// time-out, a plain one for its time-out, and a plain one with a time-out of 0 goes at once unless
// it is immediate, in which case it stays until cancelled.
void Notifications::FrameUpdate() {
    Notification* f = front();
    if (f) {
        // Scale 0 hides the whole stack, since the other entries are descendants of the front. It
        // is set before the return below so that a paused front is hidden as well.
        const float s = (!paused || f->immediate) ? 1.0f : 0.0f;
        f->transform()->SetLocalScale(Engine::Vector3(s, s, s));
    }
    if (!f || (paused && !f->immediate)) return;

    const double now = Now();
    // Negative while frontTime lies ahead, so the slide after a removal does not use up display
    // time.
    const double elapsed = now - frontTime;
    const double timeout = f->displayTimeout;
    if (f->RequiresResponse()) {
        auto busy = [](BubbleNode2* b) {
            return b && b->gameObject()->activeInHierarchy() &&
                   b->GetSelectionState() != BubbleNode2::SelectionState::Unfocused;
        };
        if (busy(f->response1.get()) || busy(f->response2.get()) || f->HasResponded()) {
            // A focused response bubble restarts the time-out on each frame, so the notification
            // cannot expire while the user is choosing.
            frontTime = now;
            if (f->HasResponded()) RemoveFront();
        } else if (!f->immediate && elapsed >= timeout) {
            // Only a notification that is not immediate gives up waiting; an immediate one stays
            // until answered or cancelled.
            f->ResponseReceived();
            RemoveFront();
        }
    } else if (timeout != 0) {
        // With frontTime at 10 and a time-out of 3, it goes on the first frame at or after 13.
        if (elapsed >= timeout) RemoveFront();
    } else if (!f->immediate) {
        RemoveFront();
    }
    // Asked again rather than using f, which may have just been removed and be fading.
    if (front()) UpdateFrontPosition();
}

// Takes the front off and promotes the next entry. The order matters: the entry leaves the stack
// before its fade starts, because Reclaim turns away an object that is still in the stack.
void Notifications::RemoveFront() {
    if (notificationStack.empty()) return;
    Engine::Ref<Notification> old = notificationStack.front();
    notificationStack.erase(notificationStack.begin());
    if (Notification* next = front()) {
        // Out from under the old front before it fades and goes back to the pool.
        next->transform()->SetParent(transform(), false);
    }
    if (old) old->FadeOutAndDestroy();
    SyncHeadForwards(false);
    if (Notification* next = front()) {
        // Set half a second ahead: UpdateFrontPosition reads the time left as the slide, and the
        // display time counts from its end. A 3 second notification thus goes 3.5 seconds after
        // this point.
        frontTime = Now() + kSlide_s;
        Ping();
        if (next->AwaitingResponse()) next->ShowResponses();
    }
    // Last, so that the new front is shown and the entries that moved up cross the visibility
    // limit.
    RebuildStack();
}

void Notifications::SyncHeadForwards(bool lag) {
    Engine::Transform* cam = CameraTransform();
    if (!cam) return;
    Engine::Vector3 forward = TransformExt::ForwardXZ(cam);
    // Turns from the head's direction towards the old one by at most 30 degrees. If the head is 20
    // degrees away, the old direction stays; at 50 degrees, the result lies 30 degrees from the
    // head, so the front has followed by 20.
    if (lag) forward = RotateTowards(forward, stickyHeadForwards, kStickyLag_rad);
    stickyHeadForwards = forward;
}

void Notifications::UpdateFrontPosition() {
    Notification* f = front();
    if (!f) return;
    // Only a front awaiting a response trails the head, which lets the user turn to its bubbles;
    // others follow the head directly.
    SyncHeadForwards(f->AwaitingResponse());
    const double ms = (frontTime - Now()) * 1000.0;
    float slide = 0;
    // Goes from the full stackOffset.z with 500 ms left to 0 at frontTime, so a promoted entry
    // starts from about its old depth and glides to the front place.
    if (ms > 0) slide = stackOffset.z * Ease::OutQuad(std::clamp(static_cast<float>(ms / 500.0), 0.0f, 1.0f));
    // The phone view's placement component positions it there.
    if (ZorvikDynamicReality::isMagicWindow()) return;
    Engine::Transform* cam = CameraTransform();
    if (!cam) return;
    const Engine::Vector3 eye = cam->position();
    Engine::Transform* t = f->transform();
    // Position and target lie on one horizontal line through the eye, so LookAt leaves the
    // notification upright. The height is added only afterwards; added first, it would tilt it.
    // With the default fields it ends 1.5 ahead and 0.25 up.
    t->SetPosition(eye + stickyHeadForwards * (slide + depth));
    t->LookAt(eye + stickyHeadForwards * (depth * 2));
    t->SetPosition(t->position() + Engine::Vector3::up * height);
}

void Notifications::Ping() {
    Notification* f = front();
    // A notification with its own sound override does not get the common notify sound as well.
    if (!f || f->overridesfx) return;
    if (!MenuSources::exists() || !UISFX::exists()) return;
    MenuSources::Play(UISFX::Pick(UISFX::instance()->notify));
}

void Notifications::Pause(bool pause) {
    // A second pause would restart the frozen clock, a second resume rewind it.
    if (pause == paused) return;
    paused = pause;
    const double now = Now();
    if (pause) {
        // Keeps the time already used, not the moment of the pause: a front that started at 10 and
        // is paused at 11.2 stores 1.2.
        if (front()) pauseElapsedTimeMs = static_cast<float>(now - frontTime);
        if (!pending) pending.emplace();
        return;
    }
    // Moves the start so that the same time counts as used: resuming at 100 with 1.2 stored gives
    // 98.8.
    if (front()) frontTime = now - pauseElapsedTimeMs;
    std::vector<NotificationArgs> held;
    // Taken out of `pending` before the replay, so that IsPending no longer claims these objects,
    // which would make Reclaim refuse one that is removed during the loop.
    if (pending) held = std::move(*pending);
    pending.reset();
    for (const NotificationArgs& a : held) {
        // A record held without an object takes one now; one whose object is gone is dropped.
        if (!a.notification && a.notification.rawPointer()) continue;
        ShowNotification(a.prefix, a.suffix, a.response1Text, a.response1Func, a.response2Text, a.response2Func,
                         a.notification.get(), a.displayTimeout, false, a.overridesfx, true);
    }
}

void Notifications::Cancel(Notification* n) {
    if (!n) return;
    // The front goes through RemoveFront, so the next entry gets its clock, its sound and its
    // responses. The other cases leave the front's time untouched.
    if (front() == n) {
        RemoveFront();
        UpdateFrontPosition();
        return;
    }
    if (InStack(n)) {
        std::erase_if(notificationStack, [n](const Engine::Ref<Notification>& r) { return r.rawPointer() == n; });
        // Out of the chain before it fades: its followers stay with the stack.
        n->transform()->SetParent(transform(), false);
        // Hangs the followers under the entry before the gap, so they are no longer children of
        // the fading object.
        RebuildStack();
        UpdateFrontPosition();
        n->FadeOutAndDestroy();
        return;
    }
    if (IsPending(n)) {
        std::erase_if(*pending, [n](const NotificationArgs& a) { return a.notification.rawPointer() == n; });
        // Never shown and no longer referenced: straight back to the pool.
        Reclaim(n);
    }
}

void Notifications::Reclaim(Notification* n) {
    // The guard keeps an object that has been shown again or held back since its removal from
    // being recycled while in use.
    if (!n || InStack(n) || IsPending(n)) return;
    if (m_pool) m_pool->reclaim(n);
}

Notification* Notifications::front() const {
    // Null also when the stack has entries but the first one's object is gone; RebuildStack drops
    // such entries.
    return notificationStack.empty() ? nullptr : notificationStack.front().get();
}

Notification* Notifications::back() const {
    return notificationStack.empty() ? nullptr : notificationStack.back().get();
}

bool Notifications::IsLookingVaguelyTowards() const {
    if (paused || !front() || !Head::exists()) return false;
    Engine::Transform* head = Head::instance()->transform();
    const Engine::Vector3 towards = head->rotation() * Engine::Vector3(0, height, depth).normalized();
    return Engine::Vector3::Dot(TransformExt::ForwardXZ(head), towards) > 0.85f;
}

NotificationTicket Notifications::Ticket(Notification* n) {
    NotificationTicket t;
    if (!n) return t;
    t.m_notification = Engine::Ref<BaseComponent>(n);
    t.m_showing = n->showing();
    return t;
}

Notification* Notifications::FromTicket(const NotificationTicket& ticket) const {
    auto* n = dynamic_cast<Notification*>(ticket.m_notification.get());
    // Pool objects are reused, so the pointer alone is not enough: a ticket for showing 7 names
    // nothing once the object has been taken again as showing 8.
    if (!n || n->showing() != ticket.m_showing) return nullptr;
    // The showing number still matches during the fade-out, so membership is checked too: a
    // removed notification is over for its ticket holder at once.
    return InStack(n) || IsPending(n) ? n : nullptr;
}

}  // namespace Zorvik
