#pragma once
// The content-library screen's root: at most one screen at a time, made from
// the media-selector template of the global objects, opened in one of four
// modes (ContentLibraryOpenAs) on the main page or on a file page, or on the
// record dialog after a session recording, and destroyed when its first
// pane is popped: the root is forgotten at once (IsActive turns false and a
// new Create works immediately) and its object goes 0.5 s later.
//
// The root reaches its pages only through ContentLibraryBase's operations,
// so pages are added to the template without changing it. Main thread only.

#include <string>

#include "foundation/Singleton.h"
#include "library/ContentLibraryOpenAs.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ContentLibraryBase;
class ContentLibraryMainPage;
class NodeUI;
class RecordDialog;

class ContentLibraryUI : public Singleton<ContentLibraryUI> {
public:
    // The layout of a six-tile row.
    static constexpr int panelWidth = 900;
    static constexpr int numItems = 6;
    static constexpr float aspectRatio = 0.75f;
    static constexpr float pcntSpacing = 0.1f;
    static constexpr int totalSpacing = 90;
    static constexpr int itemSpacing = 12;
    static constexpr int itemWidth = 135;
    static constexpr int itemHeight = 101;

    // --- Scene data: the screen's panes, children of the template ---
    Engine::Ref<ContentLibraryMainPage> m_mainPage;
    Engine::Ref<ContentLibraryBase> m_imagesUI;
    Engine::Ref<ContentLibraryBase> m_packagesUI;
    Engine::Ref<ContentLibraryBase> m_publishedUI;
    Engine::Ref<ContentLibraryBase> m_replayUI;
    Engine::Ref<RecordDialog> m_recordDialog;
    // The screen's bubble menu.
    Engine::Ref<NodeUI> bubbles2;

    // With no screen open: makes one from the template and opens it in the
    // mode, for another user's files when userID is given (empty for the
    // user's own). With one open: nothing.
    static void Create(ContentLibraryOpenAs openAs, const std::string& userID = {});
    // With no screen open: makes one from the template and opens it on the
    // record dialog. With one open: nothing (the dialog is not shown).
    static void ShowRecordDialog();
    // True while a screen is open (from its making until it closes).
    static bool IsActive();
    // The open screen's root, or null. Pages reach their sibling pages through it.
    static ContentLibraryUI* m_contentLibraryUI();
    // The open screen's object, or null.
    static Engine::GameObject* m_contentLibraryObj();

    // Activates the screen, sets the bubble menu's default bounds and opens
    // the first pane for the mode (an unknown mode opens the main page).
    void Init(ContentLibraryOpenAs openAs, const std::string& userID);
    // Starts the dialog's set-up and pushes its pane, which closes the
    // screen when popped.
    void InitRecordDialog();

    // The images page in the mode (the published page for another user's
    // files); popping it closes the screen except in the library mode,
    // where back returns to the main page. Another mode does nothing.
    void ShowImageGrid(ContentLibraryOpenAs openAs, const std::string& userID);
    void ShowPackageGrid();
    void ShowReplayGrid(bool asFileSelector, const std::string& userID);

    static void RegisterFields(Engine::ComponentFields<ContentLibraryUI>& f);

private:
    void ShowMainPage();
    // The bubble menu's default bounds and phone-view scale.
    void SetMenuDefaults();
    // The popped action of the first pane: forgets the screen at once and
    // destroys its object 0.5 s later.
    static void CloseContentLibrary();
    // Instantiates the template and stores the object and its root; null
    // when the template gives no screen.
    static ContentLibraryUI* MakeScreen();
    // Closed, its object going in a moment.
    bool m_closing = false;
};

}  // namespace Zorvik
