#include "avatar/live/AvatarAnimation.h"

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarAnimation, "Zorvik.AvatarAnimation",
                          Engine::Field("m_animator", &Zorvik::AvatarAnimation::m_animator));

namespace Zorvik {

namespace {
struct FloatingFeetSource {
    explicit FloatingFeetSource(Engine::Runtime&) {}
    std::function<bool()> source;
};
}  // namespace

void AvatarAnimation::SetFloatingFeetSource(std::function<bool()> source) {
    Engine::Runtime::Get().Service<FloatingFeetSource>().source = std::move(source);
}

bool AvatarAnimation::FloatingFeet() {
    const auto& source = Engine::Runtime::Get().Service<FloatingFeetSource>().source;
    return source && source();
}

void AvatarAnimation::Awake() {
    if (!m_animator) m_animator = Engine::Ref<Engine::Animator>(gameObject()->GetComponentInChildren<Engine::Animator>(true));
}

Engine::Animator* AvatarAnimation::animator() {
    if (!m_animator) Awake();
    return m_animator.get();
}

void AvatarAnimation::updateCrossedLegs(bool cross_legs) {
    Engine::Animator* a = animator();
    if (!a) return;
    const float x = FloatingFeet() ? 2.0f : 0.0f;
    a->SetFloat(kSittingType, cross_legs ? x + 1.0f : x);
}

void AvatarAnimation::updateThinFatInfo(float body_size) {
    if (Engine::Animator* a = animator()) a->SetFloat(kThinFat, body_size);
    // The IK sits on the customisation's object, under the avatar root.
    ZorvikAvatar* root = gameObject()->GetComponentInParent<ZorvikAvatar>(true);
    Engine::GameObject* avatar = root ? root->gameObject() : gameObject();
    if (AvatarIK* ik = avatar->GetComponentInChildren<AvatarIK>(true)) ik->queueHandResync(body_size);
}

}  // namespace Zorvik
