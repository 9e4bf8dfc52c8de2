#pragma once
// The first pane of the content-library screen in its normal mode: one
// section per kind of content (images, packages, replays), each with its
// heading, memory line, preview strip and a button to the full page.
// Built for the screen root by InitAccordian. Main thread only.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ContentLibraryUI;

class ContentLibraryMainPage : public BaseComponent {
public:
    // --- Scene data ---
    Engine::Ref<Engine::Text> m_libraryMemory;
    Engine::Ref<Engine::Text> m_packageMemory;
    Engine::Ref<Engine::Text> m_replayMemory;

    // Builds the page for the screen root.
    void InitAccordian(ContentLibraryUI* ui);

    void OnEnable() override;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryMainPage>& f);

private:
    // The memory lines from the kept root's pages.
    void RefreshMemory();

    // The screen root, kept by the last memory refresh.
    Engine::Ref<ContentLibraryUI> m_ui;
    bool m_initialised = false;
};

}  // namespace Zorvik
