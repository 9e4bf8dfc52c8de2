#pragma once
// The pointer-event system's input module of JSON-declared UIs: each frame
// it casts from the centre of the screen (through the main camera, or along
// an override ray by moving the main camera there for the cast and back),
// sends enter and exit, and hands the element under the ray its hit.

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/ui/BaseInputModule.h"

namespace Engine {
class PointerEventData;
}

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class UIRaycast : public Engine::Behaviour, public Engine::BaseInputModule {
public:
    UIRaycast();
    ~UIRaycast() override;

    bool showRay = false;
    std::string hitName;
    Engine::Vector3 m_rayStart;
    Engine::Quaternion m_rayDirection;
    bool m_overrideCamera = false;
    Engine::Vector3 hitCoords;

    void SetRay(const Engine::Vector3& start, const Engine::Quaternion& rotation);
    void UseCamera() { m_overrideCamera = false; }
    Engine::PointerEventData* lookData() const { return m_lookData.get(); }

    void Process() override;

    static void RegisterFields(Engine::ComponentFields<UIRaycast>& f);

private:
    std::unique_ptr<Engine::PointerEventData> m_lookData;
};

}  // namespace Zorvik
