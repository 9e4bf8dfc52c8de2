#pragma once
// A decoration on a person's bubble for users whose Ambassador feature is on:
// marks featured people (the app's ambassadors) and people an ambassador has
// met, and shows a label with the account's age and the platform the person
// last used. The person views add it to a bubble and call Initialize.

#include <cstdint>
#include <string>

#include "foundation/BaseComponent.h"
#include "people/Person.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AmbassadorInformation : public BaseComponent {
public:
    static constexpr double kMetCheckWait_s = 3.0;
    static constexpr double kPlatformPoll_s = 1.0;

    // Parts of the bubble template.
    Engine::Ref<Engine::GameObject> m_label;
    Engine::Ref<Engine::RichTextLabel> m_labelText;
    Engine::Ref<Engine::GameObject> m_ambassadorDecoration;
    Engine::Ref<Engine::GameObject> m_metDecoration;

    PersonPtr m_bubbleOwner;
    std::int64_t accountAge = -1;
    std::string lastPlatform = "Unknown";
    bool personIsAmbassador = false;

    void Initialize(PersonPtr person);
    void SetLabelText();
    // "<hours>h" up to 47 hours, then "<days>d".
    static std::string SecondsToHoursDays(std::int64_t seconds);
    static void RegisterFields(Engine::ComponentFields<AmbassadorInformation>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Coroutine Run();
    Engine::Coroutine MetCheck();
    Engine::Coroutine PlatformPoll();
    Engine::Coroutine AgeRequest();
};

}  // namespace Zorvik
