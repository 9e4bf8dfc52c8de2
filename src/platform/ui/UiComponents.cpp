/*
 * Registers the UI module's component types and the FontDescription resource kind, after the
 * render components. The type list is one macro, expanded once to declare and once to call, so
 * both uses stay in step. The work runs inside the initialiser of a function-local static, which
 * is what makes later calls do nothing.
 */
#include "platform/ui/UiComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TestInputModule.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextLabel3D.h"
#include "platform/ui/Text.h"
#include "platform/engine/Resources.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_UI_COMPONENTS(X) \
    X(Engine::CanvasGroup)      \
    X(Engine::RectTransform)    \
    X(Engine::Canvas)           \
    X(Engine::Image)            \
    X(Engine::Mask)             \
    X(Engine::RectMask2D)       \
    X(Engine::LayoutElement)    \
    X(Engine::HorizontalLayoutGroup) \
    X(Engine::VerticalLayoutGroup) \
    X(Engine::ContentSizeFitter) \
    X(Engine::RichTextLabel)     \
    X(Engine::RichTextLabel3D)   \
    X(Engine::Text)              \
    X(Engine::EventSystem)       \
    X(Engine::GraphicRaycaster)  \
    X(Engine::TestInputModule)   \
    X(Engine::Selectable)        \
    X(Engine::Slider)            \
    X(Engine::Scrollbar)         \
    X(Engine::InputField)        \
    X(Engine::CanvasScaler)

// Expanded outside any namespace, as the listed names are already qualified. A type added to the
// list is picked up both here and by the calls in RegisterUiComponents.
ZORVIK_UI_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

// The language runs the initialiser once even when several threads arrive together; the others
// wait until it ends. If it threw, the static would stay uninitialised and the next call would
// start again from the top.
void RegisterUiComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // A canvas names its camera.
        RegisterRenderComponents();
        ZORVIK_UI_COMPONENTS(ZORVIK_CALL_COMPONENT)
        // Before templates: a font description is a .json file too.
        Resources::RegisterKind(
            ResourceKind{"FontDescription", 90, &FontDescription::AcceptsExtension, &FontDescription::FromFile});
        // The value carries no information; the static only needs something to be initialised
        // with.
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
