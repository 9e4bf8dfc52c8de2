/*
 * Picks a point for an avatar's eyes each frame and hands it to HandleLooking. Update first
 * refreshes the target, on a random timer or once the current one leaves the view, and then runs a
 * small state machine that chooses between a look-away, the target or a louder speaker, and
 * straight ahead. The two halves share PotentialTargets: FindTarget collects objects in view there
 * and takes the chosen one out, and the random and noise looks draw from what is left.
 */
#include "avatar/live/AvatarEyeMovement.h"

#include <algorithm>

#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/LiveAvatarVoice.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarEyeMovement, "Zorvik.AvatarEyeMovement",
                          Engine::Field("HeadTransform", &Zorvik::AvatarEyeMovement::HeadTransform),
                          Engine::Field("HandleLooking", &Zorvik::AvatarEyeMovement::HandleLooking),
                          Engine::Field("LookAwayDirections", &Zorvik::AvatarEyeMovement::LookAwayDirections),
                          Engine::Field("LookAwayRange", &Zorvik::AvatarEyeMovement::LookAwayRange),
                          Engine::Field("LookBackRange", &Zorvik::AvatarEyeMovement::LookBackRange),
                          Engine::Field("CanLookAway", &Zorvik::AvatarEyeMovement::CanLookAway));

namespace Zorvik {

namespace {
// Gives the source a type of its own, by which the runtime's service lookup finds it.
struct AnimationWaiting {
    AvatarEyeMovement::AnimationWaitingSource source;
};
const AvatarEyeMovement::AnimationWaitingSource& Waiting() {
    return Engine::Runtime::Get().Service<AnimationWaiting>().source;
}

BaseComponent* VoiceOf(ObjectOfInterest& o) { return LiveAvatarVoice::FindInParents(o.gameObject()); }
}  // namespace

// The source is held by the runtime and not by an avatar, so one call serves all of them. An empty
// function is accepted; FindTarget then skips the check.
void AvatarEyeMovement::SetAnimationWaitingSource(AnimationWaitingSource source) {
    Engine::Runtime::Get().Service<AnimationWaiting>().source = std::move(source);
}

AvatarEyeMovement::~AvatarEyeMovement() = default;

void AvatarEyeMovement::Start() { owner = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponent<ZorvikAvatar>()); }

void AvatarEyeMovement::OnEnable() {
    if (Zorvik::HandleLooking* look = HandleLooking.get()) look->SetEnabled(true);
}

void AvatarEyeMovement::OnDisable() {
    if (Zorvik::HandleLooking* look = HandleLooking.get()) look->SetEnabled(false);
    // Waits in the disabled driver for the next enable.
    LookForward();
}

void AvatarEyeMovement::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (ExpObjectsOfInterest::exists()) HandleTarget(dt);
    HandleEyeMovement(dt);
}

// The flags are reset only on the switch to looking forward, while the direction is sent on each
// call. Target is left alone, and LookAtTarget clears lookingForward again.
void AvatarEyeMovement::LookForward() {
    if (!lookingForward) {
        lookingAway = false;
        lookingForward = true;
        targetComms.reset();
    }
    if (Zorvik::HandleLooking* look = HandleLooking.get()) look->LookAtDirection(kLookForwardOffset);
}

void AvatarEyeMovement::HandleTarget(float dt) {
    findTargetTimer -= dt;
    // Between searches, a target that has left the view is dropped at once, which makes the next
    // test search again in the same frame. While nothing is in view the search therefore runs
    // every frame, not every 0.5 to 1 second.
    if (findTargetTimer >= 0)
        if (ObjectOfInterest* t = Target.get(); t && IsTargetWithinView(*t) <= MAX_VIEW_DOT) SetCurrentTarget(nullptr);
    if (findTargetTimer < 0 || !hasTarget()) {
        FindTarget();
        findTargetTimer = Engine::Random::Range(0.5f, 1.0f);
    }
}

void AvatarEyeMovement::FindTarget() {
    std::erase_if(PotentialTargets, [](const Engine::Ref<ObjectOfInterest>& o) { return !o; });
    ObjectOfInterest* best = nullptr;
    float bestDot = -1.1f;
    // Without an owner the avatar counts as not local, and the head filter below is off.
    const bool local = owner && !owner->IsRemote();
    const Engine::GameObject* headObject = local && Head::exists() ? Head::instance()->gameObject() : nullptr;
    const auto& waiting = Waiting();
    // Nothing below changes the registry's list.
    const std::vector<Engine::Ref<ObjectOfInterest>>& objects = ExpObjectsOfInterest::instance()->Objects;
    for (const Engine::Ref<ObjectOfInterest>& ref : objects) {
        ObjectOfInterest* o = ref.get();
        if (!o) continue;
        Engine::Transform* parent = o->transform()->parent();
        // The local user's own look targets sit on the head.
        if (headObject && (o->gameObject() == headObject || (parent && parent->gameObject() == headObject))) continue;
        // Points that belong to this avatar are skipped, so it does not look at itself.
        if (o->gameObject()->GetComponentInParent<AvatarEyeMovement>(true) == this) continue;
        const float d = IsTargetWithinView(*o);
        // MAX_VIEW_DOT is the bound a dot product must exceed to count as in view: 0.94 is a cone
        // reaching about 20 degrees from the view axis.
        if (d > MAX_VIEW_DOT) {
            if (waiting && waiting(*o->gameObject())) continue;
            if (!InPotentialTargets(o)) PotentialTargets.push_back(ref);
            if (!best || bestDot < d) {
                best = o;
                bestDot = d;
            }
        } else {
            RemovePotential(o);
        }
    }
    SetCurrentTarget(best);
    // The chosen object leaves the list so that random and noise looks pick something other than
    // the target.
    if (best) RemovePotential(best);
}

// Returns a cosine, not a yes or no: 1 is dead centre, 0 is at right angles. The head's up axis
// serves as the view axis.
float AvatarEyeMovement::IsTargetWithinView(ObjectOfInterest& t) {
    const Engine::Vector3 p = GetTargetPosition(t);
    Engine::Transform* head = HeadTransform ? HeadTransform.get() : transform();
    return Engine::Vector3::Dot(head->up(), (p - head->position()).normalized());
}

// The voice is looked up here and kept beside the target, because LookAtNoise measures other
// speakers against it. Null clears both.
void AvatarEyeMovement::SetCurrentTarget(ObjectOfInterest* t) {
    Target = Engine::Ref<ObjectOfInterest>(t);
    targetComms = Engine::Ref<BaseComponent>(t ? VoiceOf(*t) : nullptr);
}

Engine::Vector3 AvatarEyeMovement::GetTargetPosition(ObjectOfInterest& t) {
    // The flag is one-shot: the first call after it is set clears it, even when there is no selfie
    // camera, and later calls use the object again.
    if (TakingSelfie) {
        TakingSelfie = false;
        if (Head::exists())
            if (BaseComponent* selfie = Head::instance()->SelfieCam()) return selfie->transform()->position();
    }
    Engine::Vector3 p = t.GetPosition();
    // A point on an avatar: look at its head column, just in front, at the point's height.
    if (AvatarEyeMovement* e = t.gameObject()->GetComponentInParent<AvatarEyeMovement>(true)) {
        Engine::Transform* head = e->HeadTransform.get();
        Engine::Transform* column = head && head->parent() ? head->parent() : e->transform();
        const Engine::Vector3 c = column->position();
        // With a column at (1, 1.6, 3), a point at (1.2, 1.5, 3) and forward (0, 0, 1), the result
        // is (1, 1.5, 3.1).
        p = Engine::Vector3(c.x, p.y, c.z) + e->transform()->forward() * 0.1f;
    }
    return p;
}

void AvatarEyeMovement::HandleEyeMovement(float dt) {
    timeSinceLastNoiseLook += dt;
    timeTillLookAway -= dt;
    const float c = timeTillLookAway;
    if (lookingAway && (c > 0 || CanLookAway)) {
        LookAway(dt);
        return;
    }
    if (lookingAway || c <= 0) {
        // A roll below 25 out of 0 to 99 starts a look-away, one chance in four. Otherwise a new
        // wait is drawn, and the next roll comes when it has run out.
        if (Engine::Random::Range(0, 100) < LOOK_AWAY_CHANCE) {
            lookingAway = true;
            LookAway(dt);
            return;
        }
        timeTillLookAway = Engine::Random::Range(LookAwayRange.x, LookAwayRange.y);
        if (lookingAway) {
            LookAway(dt);
            return;
        }
    }
    if (hasTarget())
        LookAtTarget();
    else
        LookForward();
}

void AvatarEyeMovement::LookAway(float dt) {
    // Both timers are drawn on the first frame of a look-away and run side by side. With 4 seconds
    // till the next look-away and 1 till the look back, about 3 seconds remain once the eyes
    // return.
    if (!gotRandomDirection) {
        timeTillLookAway = Engine::Random::Range(LookAwayRange.x, LookAwayRange.y);
        timeTillLookBack = Engine::Random::Range(LookBackRange.x, LookBackRange.y);
        gotRandomDirection = true;
        // Without directions a look-away looks ahead.
        randomDirection = LookAwayDirections.empty()
                              ? kLookForwardOffset
                              : LookAwayDirections[static_cast<std::size_t>(
                                    Engine::Random::Range(0, static_cast<int>(LookAwayDirections.size())))];
        if (Engine::Random::Range(0, 100) < 70) randomTarget = Engine::Ref<ObjectOfInterest>(GetRandomTarget());
    }
    if (Zorvik::HandleLooking* look = HandleLooking.get()) {
        // The position is read anew each frame, so the eyes follow a moving object. If there is no
        // object, or it goes away midway, the drawn direction is used.
        if (ObjectOfInterest* r = randomTarget.get())
            look->LookAtTarget(GetTargetPosition(*r));
        else
            look->LookAtDirection(randomDirection);
    }
    timeTillLookBack -= dt;
    if (timeTillLookBack <= 0) {
        randomTarget.reset();
        lookingAway = false;
        gotRandomDirection = false;
    }
}

void AvatarEyeMovement::LookAtTarget() {
    if (noiseTarget && !InPotentialTargets(noiseTarget.get())) noiseTarget.reset();
    // Without a noise target a louder speaker is sought after 1 second; with one, the look is held
    // for 2 seconds and then chosen again. A null result returns the eyes to the target.
    if ((timeSinceLastNoiseLook > NOISE_LOOK_INTERVAL && !noiseTarget) ||
        (timeSinceLastNoiseLook > NOISE_LOOK_HOLD_TIME && noiseTarget)) {
        noiseTarget = Engine::Ref<ObjectOfInterest>(LookAtNoise());
        timeSinceLastNoiseLook = 0;
    }
    Zorvik::HandleLooking* look = HandleLooking.get();
    if (ObjectOfInterest* t = Target.get(); t && !noiseTarget) {
        lookingForward = false;
        if (look) look->LookAtTarget(GetTargetPosition(*t));
    } else if (ObjectOfInterest* n = noiseTarget.get()) {
        if (look) look->LookAtTarget(GetTargetPosition(*n));
    }
}

ObjectOfInterest* AvatarEyeMovement::LookAtNoise() {
    BaseComponent* current = targetComms.get();
    ObjectOfInterest* found = nullptr;
    if (!current) return nullptr;
    const float currentLoudness = LiveAvatarVoice::GetLoudness(current);
    for (const Engine::Ref<ObjectOfInterest>& ref : PotentialTargets) {
        ObjectOfInterest* o = ref.get();
        if (!o || !o->transform()->parent()) continue;
        BaseComponent* voice = VoiceOf(*o);
        // The bar stays at the target's loudness, so the last louder speaker in the list wins, not
        // the loudest. With the target at 0.2 and others at 0.5, 0.3 and 0.1, the one at 0.3 is
        // taken.
        if (voice && LiveAvatarVoice::GetLoudness(voice) > currentLoudness) found = o;
    }
    return found;
}

ObjectOfInterest* AvatarEyeMovement::GetRandomTarget() {
    if (PotentialTargets.empty()) return nullptr;
    const int i = Engine::Random::Range(0, static_cast<int>(PotentialTargets.size()));
    return PotentialTargets[static_cast<std::size_t>(i)].get();
}

bool AvatarEyeMovement::InPotentialTargets(const ObjectOfInterest* o) const {
    return o && std::any_of(PotentialTargets.begin(), PotentialTargets.end(),
                            [o](const Engine::Ref<ObjectOfInterest>& r) { return r.get() == o; });
}

void AvatarEyeMovement::RemovePotential(const ObjectOfInterest* o) {
    std::erase_if(PotentialTargets, [o](const Engine::Ref<ObjectOfInterest>& r) { return r.get() == o; });
}

}  // namespace Zorvik
