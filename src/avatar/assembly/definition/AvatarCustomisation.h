#pragma once
// Keeps the local user's avatar in step with the definition held in the
// profile: applied (without rebuild) when the user's network avatar starts
// and on every profile change while enabled, once per distinct definition.
// Acts only for an avatar without a network identity or one owned locally,
// with the profile ready and onboarded, and while the editor is closed.

#include "avatar/assembly/definition/ChangeClothes.h"
#include "backend/Profile.h"
#include "foundation/BaseComponent.h"
#include "net/transport/AvatarRecords.h"

namespace Zorvik {

class AvatarCustomisation : public BaseComponent {
public:
    using Avatar2Data = Wire::AvatarCustomisation::Avatar2Data;

    Avatar2Data m_current2Data;

    void SetFromProfile();
    // False only when the profile gives no definition text at all.
    bool SetFromProfileData();
    void SetFromProfileSpec();
    // Reads avatar2Data into the avatar's customisation; a read error is
    // logged ("Unable to apply Customisation" and its text), never thrown.
    void ApplyCustomisation();

    ChangeClothes* clothes() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnProfileUpdated(const void* sender, Profile::Updated& updated);
    bool m_subscribed = false;
};

}  // namespace Zorvik
