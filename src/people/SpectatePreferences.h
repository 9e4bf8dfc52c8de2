#pragma once
// The panel of the user's own profile card in which the user decides who
// may spectate the user's session: allow, friends only, with permission.
// It edits a copy of the session list's mode and, when closed with a
// different one, has the session list ask the user and store it.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class RectTransform;
class Sprite;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class OptionTickbox;

class SpectatePreferences : public BaseComponent {
public:
    static constexpr const char* kFlagsDifferLog = "### Flags are different so prompt user   ####";

    // Template data.
    Engine::Ref<BubbleNode2> m_closeButton;
    Engine::Ref<BubbleNode2> m_infoButton;
    Engine::Ref<Engine::Transform> m_listContainer;
    std::shared_ptr<Engine::Sprite> m_tickSprite;
    float m_Xpos = -10;
    float m_startPosY = -15;
    float m_optionHeight = 25;
    float m_optionGap = 10;
    float m_heightOffset = 100;

    Engine::Ref<OptionTickbox> allowSpectate;
    Engine::Ref<OptionTickbox> friendsOnly;
    Engine::Ref<OptionTickbox> requirePermission;

    // Opens the panel from the session list's current mode.
    void Init();
    // Finishes editing: hides the panel, or asks the session list to prompt
    // for the new mode and hides it once answered.
    void Close();
    bool IsShown() const;
    // The mode the ticks give: NoSpectate plus the ticked bits.
    std::int32_t ChosenMode() const;
    const std::vector<Engine::Ref<OptionTickbox>>& shown() const { return m_shown; }

    void OnEnable() override;
    void OnDisable() override;
    static void RegisterFields(Engine::ComponentFields<SpectatePreferences>& f);

private:
    OptionTickbox* MakeTickbox(int line, bool ticked);
    void SetVisibility();
    void DropTickboxes();

    std::vector<Engine::Ref<OptionTickbox>> m_shown;
};

}  // namespace Zorvik
