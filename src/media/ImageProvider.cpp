#include "media/ImageProvider.h"

#include "facts/ExperienceView.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "media/MediaModule.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ImageProvider, "Zorvik.ImageProvider");

namespace Zorvik {

void ImageProvider::InitPlayer() {
    CleanupPlayer();
    MediaModule* module = MediaModule::exists() ? MediaModule::instance() : nullptr;
    // The gallery that shows the images is not part of this build yet, so no
    // image template ships: the provider has no player, and still listens so
    // that a parameter for it is reported rather than lost.
    if (module && module->ImageProviderTemplate) {
        const std::optional<ExperienceView::Current> experience = ExperienceView::CurrentExperience();
        m_instance = Engine::Ref<Engine::GameObject>(
            Engine::Instantiate(module->ImageProviderTemplate, experience ? experience->root : nullptr));
    }
    m_leftTarget = Engine::Ref<Engine::GameObject>(PrimaryScreen ? PrimaryScreen->gameObject() : nullptr);
    m_rightTarget.reset();
    for (const auto& s : DynamicScreens)
        if (s && s->MediaType == MediaType::ImageStereoRight) {
            m_rightTarget = Engine::Ref<Engine::GameObject>(s->gameObject());
            break;
        }
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &ImageProvider::OnExperienceParms));
        m_subscribed = true;
    }
}

void ImageProvider::CleanupPlayer() {
    if (m_instance) Engine::Object::Destroy(m_instance.get());
    m_instance.reset();
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &ImageProvider::OnExperienceParms));
    m_subscribed = false;
}

void ImageProvider::OnExperienceParms(const void*, ExperienceParms& e) {
    if (e.m_experienceParams.empty()) return;
    if (!e.m_experienceParams.contains(ExperienceParms::ShowImage)) return;
    // No gallery in this build can show it.
    Engine::Debug::LogError("ImageProvider: no gallery to show the image \"" +
                            e.m_experienceParams.at(ExperienceParms::ShowImage) + "\"");
}

}  // namespace Zorvik
