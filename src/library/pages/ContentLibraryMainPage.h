#pragma once
// The library screen's first pane in its normal mode: one section per kind
// of content (the image library, the content packages, the recordings),
// each a heading bubble with the memory line of its kind, a preview strip
// of the first files its page lists and a button that pushes that page.
//
// With Feature.Orbiq2 the sections form an accordion (one open at a time),
// the recordings section is present and two featured frames show featured
// files; without it every section is open at once, the recordings section
// and the frames are hidden and the compact layout is used.

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Image;
class Template;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ContentLibraryMainPagePreviews;
class ContentLibraryUI;
class UIPaneAnimator;
struct ViewModeChanged;

class ContentLibraryMainPage : public BaseComponent {
public:
    // Section ids of Expand.
    static constexpr int kImages = 0;
    static constexpr int kPackages = 1;
    static constexpr int kReplays = 2;
    // How much higher the compact layout sits in the magic-window view.
    static constexpr float kMagicWindowRaise = 160;

    // --- Scene data ---
    // The tile of the preview strips (it carries a ContentLibraryGridItem).
    std::shared_ptr<Engine::Template> m_gridItemTemplate;
    Engine::Ref<ContentLibraryMainPagePreviews> m_imagePreview;
    Engine::Ref<BubbleNode2> m_imagesGridButton;
    Engine::Ref<ContentLibraryMainPagePreviews> m_packagePreview;
    Engine::Ref<BubbleNode2> m_packagesGridButton;
    Engine::Ref<ContentLibraryMainPagePreviews> m_replayPreview;
    Engine::Ref<BubbleNode2> m_replayGridButton;
    // The featured frames (two are filled).
    std::vector<Engine::Ref<BubbleNode2>> m_mainFrames;
    Engine::Ref<BubbleNode2> m_libraryNode;
    Engine::Ref<Engine::Text> m_libraryHeading;
    Engine::Ref<Engine::Text> m_libraryMemory;
    Engine::Ref<BubbleNode2> m_packageNode;
    Engine::Ref<Engine::Text> m_packageHeading;
    Engine::Ref<Engine::Text> m_packageMemory;
    Engine::Ref<BubbleNode2> m_replayNode;
    Engine::Ref<Engine::Text> m_replayHeading;
    Engine::Ref<Engine::Text> m_replayMemory;
    // The large background (accordion layout) and the small one (compact layout).
    Engine::Ref<Engine::Image> m_contentPanel;
    Engine::Ref<Engine::Image> m_contentPanelSmall;

    // Builds the page for the screen root (its pages fill the strips).
    void InitAccordian(ContentLibraryUI* ui);
    // Opens section id (kImages, kPackages, kReplays) and closes the others;
    // any other id does nothing.
    void Expand(int id);
    // Opens every section whose strip is active.
    void ExpandAll();

    void OnEnable() override;
    void OnDisable() override;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryMainPage>& f);

private:
    void RefreshMemory();
    void setPreviewPositions();
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    Engine::Ref<ContentLibraryUI> m_ui;
    Engine::Ref<UIPaneAnimator> m_uIPaneAnimator;
    Engine::Vector3 m_packagePreviewPos;
    Engine::Vector3 m_imagePreviewPos;
    Engine::Vector3 m_contentPanelPos;
    bool m_initialised = false;
    bool m_subscribed = false;
};

}  // namespace Zorvik
