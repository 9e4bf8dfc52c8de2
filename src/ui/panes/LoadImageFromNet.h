#pragma once
// Downloads an image from an address when it starts and puts it on the main
// texture of the first material of a named scene object's renderer. The
// bytes come from outside: only a successful answer (status 2xx) whose body
// decodes as a PNG or JPEG replaces the texture; anything else (an error
// page, an empty body, bytes that are no image, a failed transfer) is logged
// and the old texture stays.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class LoadImageFromNet : public BaseComponent {
public:
    std::string SourceTexture;
    std::string TargetObject;
    Engine::Ref<Engine::GameObject> TargetSceneObject;

    void Start() override;

    static void RegisterFields(Engine::ComponentFields<LoadImageFromNet>& f);

private:
    Engine::Coroutine Download(Engine::Ref<Engine::GameObject> target, std::string url);
};

}  // namespace Zorvik
