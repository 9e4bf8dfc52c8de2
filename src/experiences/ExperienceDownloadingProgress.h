#pragma once
// The download progress bubble over a stub: the experience's picture and
// name, the amount, percentage and time left, and (unless the package is
// being installed already) a "save" tick box whose state is the preference
// "SaveExperiencesLocally". There is at most one bubble per runtime; the
// static calls reach it and do nothing without it. It fades in over ten
// frames while no pane is open and out while one is.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class RichTextLabel;
class Sprite;
class Text;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class OptionTickbox;

class ExperienceDownloadingProgress : public BaseComponent {
public:
    static constexpr const char* SAVE_LOCALLY_KEY = "SaveExperiencesLocally";
    static constexpr bool SAVE_LOCALLY_DEFAULT = true;
    // The global template's field name.
    static constexpr const char* TEMPLATE_NAME = "TemplateExperienceDownloadProgress";

    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::Text> m_heading;
    Engine::Ref<Engine::RichTextLabel> m_body;
    Engine::Ref<Engine::CanvasGroup> m_alpha;
    Engine::Ref<Engine::RectTransform> Background;
    Engine::Ref<Engine::RectTransform> Content;
    Engine::Ref<Engine::Transform> SaveOption;
    Engine::Ref<OptionTickbox> tickBox;

    // The bubble (made from the template and initialised when there is none).
    static Engine::GameObject* Create(const std::string& experienceID, const std::string& experienceName);
    void Init(const std::string& experienceID, const std::string& experienceName);
    static void UpdateProgress(std::int64_t bytes, float progress, float secondsLeft);
    static void SetThumbnail(const std::shared_ptr<Engine::Sprite>& sprite);
    static bool ShouldSaveLocally();
    static bool SaveLocal() { return ShouldSaveLocally(); }
    static void SetSaveLocal(bool save);

    // The body's text for these figures, as UpdateProgress writes it.
    static std::string BodyText(std::int64_t bytes, float progress, float secondsLeft);

    // The one bubble of this runtime, or none.
    static Engine::GameObject* m_experienceLoadingObj();
    static ExperienceDownloadingProgress* m_experienceLoadingProgress();

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<ExperienceDownloadingProgress>& f);

private:
    void MakeTickBox();
};

}  // namespace Zorvik
