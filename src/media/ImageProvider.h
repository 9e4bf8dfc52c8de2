#pragma once
// The media module's provider of stills (flat, stereo halves, 360 and
// panoramas): it instantiates the module's image template inside the loaded
// experience and shows the image the entered experience's parameter
// "ShowImage" names on the template's gallery. Without a template it has
// no player, and such a parameter is logged as an error.

#include "facts/ExperienceLoadEvents.h"
#include "media/MediaProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ImageProvider : public MediaProvider {
public:
    MediaType SupportedMediaTypes() const override { return kImageMediaTypes; }
    bool BlockingSystemMenu() const override { return false; }
    void InitPlayer() override;
    void Cleanup() override { CleanupPlayer(); }

    Engine::GameObject* PlayerInstance() const { return m_instance.get(); }
    // The gallery's targets: the primary screen's object, and the first
    // dynamic surface that is exactly a right-eye half.
    Engine::GameObject* LeftTarget() const { return m_leftTarget.get(); }
    Engine::GameObject* RightTarget() const { return m_rightTarget.get(); }

private:
    void CleanupPlayer();
    void OnExperienceParms(const void* sender, ExperienceParms& e);

    Engine::Ref<Engine::GameObject> m_instance;
    Engine::Ref<Engine::GameObject> m_leftTarget;
    Engine::Ref<Engine::GameObject> m_rightTarget;
    bool m_subscribed = false;
};

}  // namespace Zorvik
