#pragma once
// The publish options shown before a session recording is uploaded: two tick
// boxes acting as a pair (not published, published), exactly one ticked, and
// an OK bubble that starts the upload with the choice and closes the pane.
// The choice is kept between uses. A pane of the pane stack; main thread.

#include <functional>
#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class LocalFile;
class OptionTickbox;

class CanPublish : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> m_tickBox1Transform, m_tickBox2Transform;
    Engine::Ref<BubbleNode2> m_OK;
    std::shared_ptr<Engine::Sprite> m_tick;
    bool m_isPublished = false;
    std::shared_ptr<LocalFile> m_localFile;
    std::function<void(LocalFile&)> m_closeAction;

    // Pushes the pane, builds the tick boxes, reads the file into its
    // prepared bytes when they are not loaded and makes OK run Close.
    void Init(std::function<void(LocalFile&)> onClose, std::shared_ptr<LocalFile> localFile);
    bool IsOpen() const;
    // Uploads with the choice. Once the upload is queued: pops the pane and
    // runs the close action. An upload that cannot start leaves the pane
    // open and the file on the device, and says so.
    void Close();
    // Selects the first (false) or second (true) box, as the selector does.
    void Select(bool published);

    static void RegisterFields(Engine::ComponentFields<CanPublish>& f);

private:
    void CreateTicks();
    void ShowTicks();
    Engine::Ref<OptionTickbox> m_box1, m_box2;
};

}  // namespace Zorvik
