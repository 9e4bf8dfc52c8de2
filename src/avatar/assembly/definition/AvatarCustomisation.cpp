/*
 * Feeds the profile's avatar text into the ChangeClothes found below this object. A profile event
 * first passes the gates in OnProfileUpdated; SetFromProfileData then compares the text with
 * m_current2Data and applies it if it differs. SetFromProfileSpec takes over when the profile is
 * absent or not yet loaded, and does nothing without a profile.
 */
#include "avatar/assembly/definition/AvatarCustomisation.h"

#include <exception>

#include "avatar/live/ZorvikAvatar.h"
#include "facts/BodySources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "net/objects/NetIdentity.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomisation, "Zorvik.AvatarCustomisation");

namespace Zorvik {

void AvatarCustomisation::Awake() {
    // The first component to wake under an avatar registers itself; an entry already set is kept.
    if (auto* root = gameObject()->GetComponentInParent<ZorvikAvatar>(true); root && !root->m_customization)
        root->m_customization = Engine::Ref<BaseComponent>(this);
}

void AvatarCustomisation::OnEnable() {
    if (m_subscribed) return;
    m_subscribed = true;
    // OnDisable builds its own handler to remove this one, so both calls must name the same object
    // and method.
    EventHandlers::Add(MakeHandler(this, &AvatarCustomisation::OnProfileUpdated));
}

void AvatarCustomisation::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    EventHandlers::Remove(MakeHandler(this, &AvatarCustomisation::OnProfileUpdated));
}

ChangeClothes* AvatarCustomisation::clothes() const { return gameObject()->GetComponentInChildren<ChangeClothes>(true); }

void AvatarCustomisation::OnProfileUpdated(const void*, Profile::Updated& updated) {
    if (NetIdentity* identity = gameObject()->GetComponentInParent<NetIdentity>(true);
        identity && identity->m_owner != NetOwner::Local)
        return;
    if (!updated.ready || !Profile::exists()) return;
    Profile* profile = Profile::instance();
    if (!profile->HasCompleted("onboarding") || !profile->HasCompleted("onboard_avatar")) return;
    if (BodySources::EditingAvatar()) return;
    if (!SetFromProfileData()) SetFromProfileSpec();
}

void AvatarCustomisation::SetFromProfile() {
    if (!SetFromProfileData()) SetFromProfileSpec();
}

bool AvatarCustomisation::SetFromProfileData() {
    if (!Profile::exists() || !Profile::instance()->loaded()) return false;
    const std::string definition = Profile::instance()->avatar2Spec();
    if (!definition.empty() && definition != m_current2Data.avatar2Data.value_or(std::string())) {
        // Recorded before it is applied, so a text that fails to read is tried once and not again
        // at each profile update.
        m_current2Data.avatar2Data = definition;
        ApplyCustomisation();
    }
    return true;
}

void AvatarCustomisation::SetFromProfileSpec() {
    ChangeClothes* c = clothes();
    if (!c || !Profile::exists()) return;
    // A read error leaves this method as an exception, whereas ApplyCustomisation catches and logs
    // it.
    c->setDefinition(Profile::instance()->avatar2Spec(), SetDefinitionType::NoRejig, true);
}

void AvatarCustomisation::ApplyCustomisation() {
    ChangeClothes* c = clothes();
    if (!c) return;
    try {
        c->setDefinition(m_current2Data.avatar2Data.value_or(std::string()), SetDefinitionType::NoRejig, true);
        c->m_hasValidCustomisation = true;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Unable to apply Customisation") + e.what());
    }
}

}  // namespace Zorvik
