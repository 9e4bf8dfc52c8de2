#pragma once
// The info dialog of the library screen: the facts of one library file (its
// name, picture size or a recording's length, projection or kind, byte size
// and thumbnail). For a recording the user made it also offers publish or
// un-publish; the choice is written to the file's usage document on the
// backend when the dialog closes, and the record's "zk_published" follows
// only once the backend accepted it.
//
// A pane of the pane stack; main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Image;
class Sprite;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class LibraryFile;
class NodeUI;
class UIPaneAnimator;

class ContentInfoDialog : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> m_thumbnail;
    // File name; size or length; byte size; projection or kind.
    Engine::Ref<Engine::Text> m_filename;
    Engine::Ref<Engine::Text> m_original;
    Engine::Ref<Engine::Text> m_memory;
    Engine::Ref<Engine::Text> m_type;
    Engine::Ref<Engine::Image> m_sizeIcon;
    // Put before every value, so values show green after their white labels.
    std::string m_highlightTag = "<#00ff00>";
    Engine::Ref<Engine::GameObject> m_menuParent;
    // The published state as chosen in the dialog.
    bool m_isPublished = false;
    // Whether the publish option applies to the file (the user's own recording).
    bool m_showPublished = false;
    Engine::Ref<Grid> m_infoMenu;
    std::shared_ptr<Engine::Sprite> iconPublish, iconUnpublish, iconExit, sizeIcon, timeIcon;
    Engine::Ref<UIPaneAnimator> m_paneAnimator;

    // Fills and opens the dialog.
    void Init(NodeUI* bubbles, const std::shared_ptr<Engine::Sprite>& thumbnail,
              const std::shared_ptr<LibraryFile>& file);
    // Builds the option row.
    void SetMenu(NodeUI* bubbles, const std::shared_ptr<LibraryFile>& file);
    // Starts UpdateFile and removes the option row.
    void Close(const std::shared_ptr<LibraryFile>& file);
    // Task: sends a changed published state, then closes the dialog.
    Engine::Coroutine UpdateFile(std::shared_ptr<LibraryFile> file);

    // A recording's length (100-ns ticks) as the dialog writes it: "01h:02m:03s".
    static std::string LengthText(std::int64_t ticks);
    // A picture dimension in its shortest floating-point form (4096, 0.5).
    static std::string Dimension(double value);

    static void RegisterFields(Engine::ComponentFields<ContentInfoDialog>& f);
};

}  // namespace Zorvik
