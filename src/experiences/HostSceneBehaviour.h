#pragma once
// Scene components that show a datum of the scene session data (Session),
// named by `reference`: HostMaterial gives its renderer the materials,
// HostText sets its texts. Their wake caches their object's renderer or
// texts; nothing subscribes them here, so they keep their scene data's
// values until someone calls OnSessionDataChanged.

#include <string>

#include "experiences/Session.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Text;
class MeshRenderer;
class TextMesh;
}  // namespace Engine

namespace Zorvik {

class HostSceneBehaviour : public BaseComponent {
public:
    std::string reference;

    virtual void SetFromSession(const Session& session) = 0;
    void OnSessionDataChanged(const void* sender, SessionDataChanged& e);
};

class HostMaterial : public HostSceneBehaviour {
public:
    Engine::Ref<Engine::MeshRenderer> meshRenderer;

    void Awake() override;
    void SetFromSession(const Session& session) override;
};

class HostText : public HostSceneBehaviour {
public:
    // The UI text and the 3D text of the object; either may be absent.
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::TextMesh> textMesh;

    void Awake() override;
    void SetFromSession(const Session& session) override;
};

}  // namespace Zorvik
