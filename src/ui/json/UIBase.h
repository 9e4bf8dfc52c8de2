#pragma once
// The root of one JSON-declared UI: a component on a pooled object, built
// from a UI description by the facade (UIInterface), holding its layouts by
// name and its main layout ("Main"). Every frame it follows the scene
// object it is attached to (if any) and sizes its main layout; a requested
// close takes effect in its next frame update, when its layouts and
// elements go back to the pool and the root follows.
//
// Closing through UIBase::Close takes the UI off the facade's stack at once,
// as UIInterface::Close does, so a root back in the pool never stays on the
// stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "ui/json/Messages.h"
#include "ui/json/UIMessage.h"
#include "ui/json/iUIBase.h"

namespace Zorvik {

class UIContainer;
class UIGridLayout;

class UIBase : public BaseComponent, public iUIBase {
public:
    enum class UIBehaviour : std::int32_t { Stacked = 0, AlwaysOnTop = 1, Modal = 2, AttachedToObject = 3 };
    static constexpr int StackedOffset = 1;
    static constexpr int ModalOffset = 256;
    // No collection cell is built once a UI holds this many layouts, so that
    // templates naming each other cannot multiply.
    static constexpr std::size_t kMaxLayouts = 256;
    using MessageHandler = std::function<void(UIMessage&)>;

    // iUIBase
    std::string Name() const override;
    void AttachToTransform(Engine::Transform* target, bool faceCamera) override;
    bool AttachToObject(const std::string& objectName, bool faceCamera) override;
    void SetSize(float width, float height) override;
    bool Bind(const std::string& id, UIObservable value) override;
    bool BindCollectionCallback(const std::string& id, UICollectionSource source) override;
    bool Set(const std::string& id, const std::string& text) override;
    bool Set(const std::string& id, const Engine::Color& colour) override;
    bool Set(const std::string& id, std::shared_ptr<Engine::Sprite> picture) override;
    bool Set(const std::string& id, bool active) override;
    bool SetCollectionCallback(const std::string& id, UICollectionSource source) override;
    using iUIBase::BindCollectionCallback;
    using iUIBase::Set;
    using iUIBase::SetCollectionCallback;

    // Builds from a description (UIDescriptionError when it cannot be built).
    void Create(const std::string& description, const std::string& path = std::string());
    // Closes at once whatever a failed build took, and the root.
    void AbortCreate();
    void Close();
    void SendToFront();
    int SetRenderOrder(int index);
    void SetUIState(int highestOrder);
    void SendUIMessage(const std::string& elementID, Messages code, iUIGridLayout* layout);
    void SetUIMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }
    void AddInteractions(std::map<std::string, Engine::Ref<UIContainer>>& speech,
                         std::map<std::string, Engine::Ref<UIContainer>>& buttons) const;
    UIGridLayout* GridLayout(const std::string& name) const;
    // Registers under its name, replacing one of that name.
    void AddLayout(UIGridLayout* layout);
    // Layouts the UI took from the pool and returns when it closes.
    void AdoptLayout(UIGridLayout* layout);
    void ReleaseLayout(UIGridLayout* layout);
    std::size_t ownedLayouts() const noexcept { return m_owned.size(); }

    // Whether this root still serves the UI made by creation `generation`.
    bool IsOpen(std::uint64_t generation) const { return generation == m_generation && !m_initiateClose; }
    std::uint64_t generation() const noexcept { return m_generation; }
    bool closing() const noexcept { return m_initiateClose; }
    int renderOrder() const noexcept { return m_renderOrder; }
    // Asks for the close without touching the facade's stack (the facade's own Close).
    void RequestClose() { m_initiateClose = true; }

    void Update() override;

    std::vector<std::pair<std::string, Engine::Ref<UIGridLayout>>> m_layouts;
    float sizeX = -1, sizeY = -1;
    UIBehaviour m_behaviour = UIBehaviour::Stacked;
    bool m_isActive = false;
    std::shared_ptr<DialogBoxParams> m_dialogParams;
    Engine::Ref<UIGridLayout> m_myGrid;
    MessageHandler m_messageHandler;
    bool m_initiateClose = false;
    Engine::Ref<Engine::Transform> m_sceneParent;
    bool m_faceAvatar = false;

private:
    void CloseNow();
    UIContainer* FindElement(const std::string& id) const;

    std::vector<Engine::Ref<UIGridLayout>> m_owned;
    int m_renderOrder = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace Zorvik
