#pragma once
// The tick-list chooser of the profile card: one tickbox per option in
// columns and rows, a scroll bar once there are more rows than fit, and a
// close button. Selecting a tickbox flips the option in the chosen set and
// calls the owner back.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Image;
class RichTextLabel;
class Sprite;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class OptionTickbox;
class UIPaneAnimator;
class VRSlider;

class PlayerPreferenceCard : public BaseComponent {
public:
    using Callback = std::function<void()>;
    // Horizontal distance between two columns.
    static constexpr float kColumnWidth = 140;

    // Template data.
    Engine::Ref<BubbleNode2> m_closeButton;
    Engine::Ref<Engine::RichTextLabel> m_header;
    Engine::Ref<Engine::Image> m_icon;
    Engine::Ref<Engine::Transform> m_listContainer;
    Engine::Ref<Engine::Transform> m_sliderPlacement;
    std::shared_ptr<Engine::Sprite> m_tickSprite;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;
    float m_Xpos = 0;
    float m_startPosY = 100;
    float m_optionHeight = 25;
    float m_optionGap = 10;
    float m_spacing = 35;
    int m_columns = 1;
    int maxrowsVisible = 6;
    float initialY = 100;

    // Opens the chooser over options; chosen is the owner's set, changed in
    // place on every tick, after which callback runs.
    void Init(const std::string& heading, const std::shared_ptr<Engine::Sprite>& icon,
              const std::vector<std::string>& options, std::set<std::string>* chosen, Callback callback,
              int columns);
    void Close();
    bool IsShown() const;

    // What the chooser holds, for the owner and for inspection.
    const std::vector<Engine::Ref<OptionTickbox>>& options() const { return m_options; }
    VRSlider* scrollBar() const { return m_slider.get(); }

    void OnEnable() override;
    void Update() override;
    static void RegisterFields(Engine::ComponentFields<PlayerPreferenceCard>& f);

private:
    OptionTickbox* MakeTickbox(const std::string& option, std::size_t index);
    void SetupScrollBar();
    void OnScroll(float value, bool final);
    void PlaceAt(float scrollValue);
    void DestroyOptions();
    int RowOf(std::size_t index) const;

    std::vector<Engine::Ref<OptionTickbox>> m_options;
    Engine::Ref<VRSlider> m_slider;
    std::set<std::string>* m_chosen = nullptr;
    Callback m_callback;
    bool m_scrollToFinal = false;
    float m_prevScrollVal = 0;
    float m_scrollDir = 0;
    float m_lerpScroll = 0;
    bool movehack = true;
};

}  // namespace Zorvik
