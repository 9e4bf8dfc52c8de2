#pragma once
// The "new host" content of the framed box: when this client becomes host
// of a session with spectators whose spectate settings differ from the
// user's own, the session layer asks whether to keep the session's
// settings. This content shows the number of spectators and the session's
// friends-only and permission settings, each as a tick (not changeable)
// and On or Off. It reads what the session layer offered
// (NetSessions' dialog_newSpectatePref and dialog_spectateCount) when it
// starts.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class RichTextLabel;
class Sprite;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class OptionTickbox;

class NewHostBox : public BaseComponent {
public:
    // --- Scene data ---
    Engine::Ref<Engine::GameObject> entrycontainer1;
    Engine::Ref<BubbleNode2> bubble;
    std::shared_ptr<Engine::Sprite> m_tick;
    Engine::Ref<Engine::RichTextLabel> spectateCount;
    Engine::Ref<Engine::RichTextLabel> friendOption;
    Engine::Ref<Engine::RichTextLabel> permOption;
    // Vertical distance between the rows.
    float rowheight = 38;

    // --- State ---
    Engine::Ref<OptionTickbox> friendsOnly;
    Engine::Ref<OptionTickbox> requirePermission;
    std::vector<Engine::Ref<OptionTickbox>> m_optionList;

    void CreateNewHostBox();
    // One read-only row titled name under parent, with one tick item.
    OptionTickbox* CreateOption(const std::string& name, Engine::Transform* parent);

    void Start() override;

    static void RegisterFields(Engine::ComponentFields<NewHostBox>& f);
};

}  // namespace Zorvik
