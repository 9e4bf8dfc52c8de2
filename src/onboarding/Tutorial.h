#pragma once
// Base of the one-off tutorials: a component with one task, Begin, on a
// scene object of its own kept across scene loads. CreateAndRun starts one
// and returns its task so that the caller can wait for it; callers check the
// tutorial's completion flag first. A tutorial that hid the menu ball
// through SetMenuBallHidden asks for it back when it is disabled or
// destroyed; its object goes 1 second after the component.

#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

class Tutorial : public BaseComponent {
public:
    // Seconds between a tutorial's end and the removal of its object.
    static constexpr double kObjectLinger_s = 1.0;

    template <class T>
    static Engine::CoroutineHandle CreateAndRun() {
        auto* go = Engine::GameObject::Create(Engine::TypeName<T>());
        SceneObjectExt::KeepAcrossScenes(go, false);
        T* tutorial = go->template AddComponent<T>();
        return tutorial->StartCoroutine(static_cast<Tutorial*>(tutorial)->Begin());
    }

    void OnDisable() override { Cleanup(); }
    void OnDestroy() override;

protected:
    // The tutorial's task; the base's ends at once.
    virtual Engine::Coroutine Begin();
    // Hides or shows the menu ball, remembering that this tutorial owes a show.
    void SetMenuBallHidden(bool hide);

private:
    void Cleanup();
    bool needToUnhideMenuBall = false;
};

}  // namespace Zorvik
