#pragma once
// The fold-out row of five filter bubbles above the images page's grid: all
// files, 2D, 3D (360), stereo and panorama. Selecting one marks it, keeps the
// selection and calls the page back, which lists its files again. The menu
// opens and closes with its pane animator, driven by the expand button the
// page hands it; every frame while the component is enabled it pushes the
// page's grid down and lengthens the content panel by its own height, so the
// grid follows the menu as it folds out. Main thread only.

#include <cstdint>
#include <functional>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class UIPaneAnimator;

class ContentLibraryFilterMenu : public BaseComponent {
public:
    // The selection, and the filter argument of the demo-video list. The
    // bubbles select only FilterAll, Filter2d, Filter3d, FilterStereo and
    // FilterPanorama; FilterNone means disabled. FilterDate and
    // FilterAlphabetical share the values of Filter2d and Filter3d.
    enum FilterMenu : std::int32_t {
        FilterNone = 0,
        Filter2d = 1,
        Filter3d = 2,
        FilterStereo = 3,
        FilterPanorama = 4,
        FilterVideo = 5,
        FilterAudio = 6,
        FilterReplay = 7,
        FilterDemoVideo = 8,
        FilterDate = 1,
        FilterAlphabetical = 2,
        FilterAll = -1,
    };

    // --- Scene data ---
    Engine::Ref<BubbleNode2> m_allFiles;
    Engine::Ref<BubbleNode2> m_2dFiles;
    Engine::Ref<BubbleNode2> m_3dFiles;
    Engine::Ref<BubbleNode2> m_stereoFiles;
    Engine::Ref<BubbleNode2> m_panoramaFiles;
    Engine::Color m_background{1, 1, 1, 1};
    Engine::Color m_backgroundSelected{1, 1, 1, 1};
    Engine::Color m_icon{1, 1, 1, 1};
    Engine::Color m_iconSelected{1, 1, 1, 1};
    Engine::Ref<Engine::RectTransform> m_buttonSpriteTransform;
    Engine::Ref<Engine::RectTransform> m_contentPanelTransform;
    Engine::Ref<Engine::RectTransform> m_gridParentTransform;
    Engine::Ref<BubbleNode2> m_button;
    FilterMenu m_selected = FilterAll;

    // Without a callback the menu is disabled. With one: FilterAll or one of
    // the four kinds selects it, FilterNone disables, any other value changes
    // only the callback.
    void Init(std::function<void()> onClick, FilterMenu initial);
    void Open();
    void Close();
    void Toggle();
    // True without a pane animator.
    bool IsOpen() const;
    // Hands the expand role to a button, or to none (the menu closes).
    void SetFilterExpandButton(BubbleNode2* button);
    // The menu rectangle's height times its local y scale.
    float GetHeight() const;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryFilterMenu>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Enable();
    void Disable();
    void Select(FilterMenu filter);
    void SetArrow();
    BubbleNode2* BubbleOf(FilterMenu filter) const;

    Engine::Ref<UIPaneAnimator> m_panelAnim;
    float m_gridPosition = 0;
    float m_contentPanelHeight = 0;
    std::function<void()> m_onClick;
};

}  // namespace Zorvik
