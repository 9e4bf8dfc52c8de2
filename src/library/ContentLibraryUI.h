#pragma once
// The content-library screen's root: at most one screen at a time, made from
// the media-selector template of the global objects and destroyed when its
// first pane is popped. So far it opens on the record dialog only (after a
// session recording); the library pages come with their own screens.

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class RecordDialog;

class ContentLibraryUI : public Singleton<ContentLibraryUI> {
public:
    // Scene data: the record dialog pane, a child of the template.
    Engine::Ref<RecordDialog> m_recordDialog;

    // With no screen open: makes one from the template and opens it on the
    // record dialog. With one open: nothing (the dialog is not shown).
    static void ShowRecordDialog();
    // True while a screen is open (from its making until it closes).
    static bool IsActive();
    // Starts the dialog's set-up and pushes its pane, which closes the
    // screen when popped.
    void InitRecordDialog();

    static void RegisterFields(Engine::ComponentFields<ContentLibraryUI>& f);

private:
    // The popped action of the first pane: forgets the screen at once and
    // destroys its object 0.5 s later.
    static void CloseContentLibrary();
    // Closed, its object going in a moment.
    bool m_closing = false;
};

}  // namespace Zorvik
