#pragma once
// What a gallery's info bubble opens for a member: which picture the session
// shows (file name, byte size, width and height, projection, thumbnail), or
// why nothing is known about it (blocked or gone), and a block bubble that
// records the block on the member's profile, deletes the cached copy and
// tells the galleries to stop showing it.
//
// At most one is open: Create makes it from the global description-dialog
// template and pushes it onto the pane stack; popping it (cancel bubble,
// back control, a gallery closing the system menu) sends Close and destroys
// it 0.5 s later. Events go out on the typed event bus as DialogAction:
// Open when filled, Block after a confirmed block, Close on closing.
//
// The record comes from the session's host, so its ids are checked
// (FileCache::IsValidFileID) before the cache is asked anything by them.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "net/transport/ContentRecords.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class RectTransform;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class FileData;

class ContentDescriptionDialog : public BaseComponent {
public:
    using ImageData = Wire::ContentDescriptionDialog::ImageData;

    enum class Action : std::int32_t { Open = 0, Close = 1, Block = 2 };

    struct DialogAction : EventArgs {
        Action action = Action::Open;
        DialogAction() = default;
        explicit DialogAction(Action a) : action(a) {}
    };

    // Set in the template.
    Engine::Ref<NodeUI> m_ui;
    Engine::Ref<BubbleNode2> m_thumbnail;
    Engine::Ref<Engine::Text> m_filename, m_size, m_memory, m_type;
    Engine::Ref<BubbleNode2> m_blockButton, m_cancelButton;
    Engine::Ref<Engine::RectTransform> m_localCanvas;
    ImageData m_imageData;
    Engine::Ref<Engine::GameObject> m_infoDialog;
    Engine::Ref<Engine::GameObject> m_blockedDialog;
    Engine::Ref<Engine::Text> m_blockedDialogText;
    Engine::Ref<Engine::GameObject> m_blockedObject;

    // Opens the dialog for the record unless one is open already.
    static void Create(const ImageData& imageData);
    // The open dialog's object and component (one pair per runtime), or none.
    struct Opened {
        Engine::Ref<Engine::GameObject> m_contentDescriptionObj;
        Engine::Ref<ContentDescriptionDialog> m_contentDescriptionUI;
    };
    static Opened& OpenDialog();

    // Fills the dialog: asks the file cache for the file's metadata only.
    void ShowInfo(const ImageData& imageData);
    // Asks whether to block the shown file.
    void Block();
    // Loads the thumbnail into the thumbnail bubble.
    void SetThumbnail(const std::string& fileID);
    // Sends Close and destroys the dialog; the next Create opens a new one.
    void Close();

    // Whether the information part is filled (the file's metadata arrived).
    bool filled() const { return m_filled; }
    // The loading indicator on the thumbnail bubble while a thumbnail loads.
    Engine::GameObject* loadingIndicator() const { return m_loading.get(); }

    static void RegisterFields(Engine::ComponentFields<ContentDescriptionDialog>& f);

private:
    void OnFileData(const FileData* data);
    void FinishShowing();

    bool m_filled = false;
    Engine::Ref<Engine::GameObject> m_loading;
    // Drops answers that arrive for an earlier record.
    std::uint32_t m_showGeneration = 0;
};

}  // namespace Zorvik
