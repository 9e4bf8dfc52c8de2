/*
 * Gives the orientation controller a set of callbacks through which it reaches the reticule, gaze
 * pointer, input handler and panes. The callbacks capture nothing and look their singletons up
 * when called, so Install does not need those objects to exist yet; a missing one makes the call
 * do nothing or report an empty result. In the other direction, ControllerControls lets the
 * interaction controller read the orientation controller's select button.
 */
#include "ui/input/OrientationControllerUISide.h"

#include "facts/MenuSources.h"
#include "platform/engine/GameObject.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/IInteractionControls.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "ui/input/Reticule.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"
#include "xr/input/OrientationController.h"

namespace Zorvik {

namespace {

// The controller's select as the interaction controller reads custom
// controls; it holds nothing and asks the runtime's controller each time.
class ControllerControls final : public IInteractionControls {
public:
    bool SelectHeld() const override { return OrientationController::exists() && OrientationController::instance()->SelectHeld(); }
    bool SelectDown() const override { return OrientationController::exists() && OrientationController::instance()->SelectDown(); }
    bool SelectUp() const override { return OrientationController::exists() && OrientationController::instance()->SelectUp(); }
};

// One static instance, because the interaction controller keeps a bare pointer to it and it must
// outlive every scene.
ControllerControls& Controls() {
    static ControllerControls controls;
    return controls;
}

}  // namespace

void OrientationControllerUISide::Install(const void* owner) {
    OrientationController::UISide side;
    side.setCustomControls = [](bool useController, bool protect) {
        // Passing null when the controller is not used restores the built-in select buttons; the
        // protect flag is stored in both cases.
        if (InteractionController::exists())
            InteractionController::instance()->SetCustomControls(useController ? &Controls() : nullptr, protect);
    };
    side.customControlsProtected = [] {
        return InteractionController::exists() &&
               InteractionController::instance()->DontAllowOrientationControllerToFubarCustomControls;
    };
    side.setGazeReticuleActive = [](bool active) {
        if (!Reticule::exists()) return;
        Reticule* r = Reticule::instance();
        // The cursor is a separate reference that may be empty, so it is switched on its own after
        // the reticule's object.
        r->gameObject()->SetActive(active);
        if (Engine::GameObject* cursor = r->cursor.get()) cursor->SetActive(active);
    };
    side.overrideGazePointer = [](bool on, const Engine::Vector2& screen, Engine::Camera* camera) {
        if (!GazeInputModule::exists()) return;
        // Without a camera the shorter overload is called, leaving the choice of camera to the
        // gaze module.
        if (camera)
            GazeInputModule::instance()->OverrideGazePointer(on, screen, camera);
        else
            GazeInputModule::instance()->OverrideGazePointer(on, screen);
    };
    side.gazeDistance = []() -> std::optional<float> {
        return GazeInputModule::exists() ? GazeInputModule::instance()->distance() : std::nullopt;
    };
    side.gazeLookingAt = []() -> Engine::GameObject* {
        return GazeInputModule::exists() ? GazeInputModule::instance()->lookingAt() : nullptr;
    };
    side.provideInput = [](OrientationController::UIAction action, SupportedControls control) {
        // The action is converted by its number, so UIAction and InputHandler::InputAction must
        // keep matching values; reordering one alone would send the wrong action.
        if (InputHandler::exists())
            InputHandler::instance()->ProvideInput(static_cast<InputHandler::InputAction>(action), control);
    };
    side.backButton = [](SupportedControls control) {
        if (BackAndClose::exists()) BackAndClose::instance()->HandleOnBackButtonParam(control);
    };
    side.paneOpen = [] { return UIStack::exists() && UIStack::instance()->IsActive(); };
    side.miniMenuOpen = [] { return MenuSources::MiniMenuOpen(); };
    side.systemMenuForced = [] { return MenuSources::ForceActive(); };
    // The owner pointer is only passed on, here and in Remove, as a key for the installation.
    OrientationController::SetUISide(owner, std::move(side));
}

void OrientationControllerUISide::Remove(const void* owner) { OrientationController::RemoveUISide(owner); }

}  // namespace Zorvik
