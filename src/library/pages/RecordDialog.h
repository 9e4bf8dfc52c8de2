#pragma once
// The dialog the library screen opens on when a session recording stops: the
// recording's file name, length, kind, size and preview picture, and three
// choices: upload it (through the publish options), keep it on the device
// only, or discard it. A pane of the library screen; main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {
class Image;
class Text;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class CanPublish;
class Grid;
class LocalFile;
class NodeUI;

class RecordDialog : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> m_thumbnail;
    Engine::Ref<CanPublish> m_canPublishDialog;
    Engine::Ref<Engine::Transform> m_gridParent;
    std::string m_highlightTag = "<#00ff00>";
    Engine::Ref<Engine::Image> m_sizeIcon;
    std::shared_ptr<Engine::Sprite> m_timeIcon;
    std::shared_ptr<Engine::Sprite> m_menuUpload, m_menuClose, m_menuDelete;
    Engine::Ref<Engine::Text> m_filename, m_original, m_memory, m_type;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<Grid> m_grid;
    std::array<float, 3> m_menuPos{0, -150, 0};
    std::shared_ptr<LocalFile> m_recordedFile;

    // Fills the dialog: its first step at once (before the recording ends),
    // the rest one frame later.
    Engine::Coroutine InitTask();
    // Opens the publish options; they close the dialog when they close.
    void UploadFile();
    // Deletes the recording from the device, then closes.
    void DeleteFile();
    // Closes; the file stays on the device.
    void KeepLocal();
    void Close();

    // A recording's length as the dialog writes it: "mm:ss", and "h:mm:ss"
    // from one hour on.
    static std::string LengthText(std::int64_t ticks);

    static void RegisterFields(Engine::ComponentFields<RecordDialog>& f);
};

}  // namespace Zorvik
