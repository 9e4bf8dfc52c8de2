// NodeUI's widget creators: boxes, sliders and tick boxes cloned from the
// global templates.

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/VRBox.h"
#include "ui/panes/VRSlider.h"

namespace Zorvik {

namespace {

// A hidden clone of the named global template under parent; none without the template.
Engine::GameObject* HiddenClone(const std::string& templateName, Engine::Transform* parent, const std::string& name) {
    auto tmpl = NodeUI::GlobalTemplate(templateName);
    return tmpl ? SceneObjectExt::CloneTemplate(tmpl, parent, name, false) : nullptr;
}

// A clone without the expected component is left out of the menu.
template <class T>
T* ComponentOrDrop(Engine::GameObject* obj) {
    // A failed clone passes through as null, so the creators need one check for both kinds of
    // failure.
    if (!obj) return nullptr;
    if (T* found = obj->GetComponent<T>()) return found;
    Engine::Object::Destroy(obj);
    return nullptr;
}

}  // namespace

// Boxes hang under the overlay lines when the menu has them, else directly under the menu. A null
// result leaves the widget list untouched.
VRBox* NodeUI::CreateBox(const std::string& name, const Engine::Vector2& pos, const Engine::Vector2& size,
                         DialogButtons buttons, int contentsIndex, bool autoPosition) {
    Engine::Transform* under = overlayLines ? overlayLines->transform() : transform();
    auto* box = ComponentOrDrop<VRBox>(HiddenClone("TemplateBox", under, name));
    if (!box) return nullptr;
    // The box knows its menu and is in the widget list before Init runs. The sliders differ: their
    // menu reference is set after Init.
    box->bubbleUI = Engine::Ref<NodeUI>(this);
    AddWidget(box);
    box->Init(pos, size, buttons, contentsIndex, autoPosition);
    return box;
}

// An isolated slider is kept out of the menu's widget list, so whatever the menu does to its
// listed widgets does not reach it.
VRSlider* NodeUI::CreateSlider(const std::string& name, float initialValue, VRSliderSetter setter, bool stylePips,
                               bool isolated, float min, float max) {
    Engine::Transform* under = nodes ? nodes->transform() : transform();
    auto* slider = ComponentOrDrop<VRSlider>(HiddenClone("TemplateSlider", under, name));
    if (!slider) return nullptr;
    // The range is stored before Init receives the initial value, so Init already sees the
    // caller's limits.
    slider->min = min;
    slider->max = max;
    if (!isolated) AddWidget(slider);
    slider->Init(initialValue, std::move(setter), stylePips);
    slider->bubbleUI = Engine::Ref<NodeUI>(this);
    return slider;
}

// Works like CreateSlider but takes no range: min and max are not written here, so the clone's own
// values are what Init finds.
VRSlider* NodeUI::CreateVideoVolumeSlider(const std::string& name, float initialValue, VRSliderSetter setter,
                                          bool stylePips, bool isolated) {
    Engine::Transform* under = nodes ? nodes->transform() : transform();
    auto* slider = ComponentOrDrop<VRSlider>(HiddenClone("TemplateVideoVolumeSlider", under, name));
    if (!slider) return nullptr;
    if (!isolated) AddWidget(slider);
    slider->Init(initialValue, std::move(setter), stylePips);
    slider->bubbleUI = Engine::Ref<NodeUI>(this);
    return slider;
}

// A tick box is neither added to the widget list nor given a menu reference. The caller chooses
// the parent, and a null parent returns before anything is cloned.
OptionTickbox* NodeUI::CreateTickbox(const std::string& name, Engine::Transform* parent,
                                     const std::shared_ptr<Engine::Sprite>& image,
                                     const std::optional<std::string>& Title) {
    if (!parent) return nullptr;
    auto* tickbox = ComponentOrDrop<OptionTickbox>(HiddenClone("TemplateTickBox", parent, name));
    if (!tickbox) return nullptr;
    Engine::GameObject* obj = tickbox->gameObject();
    obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
    obj->SetName(name);
    // Only an absent title falls back to the name: with no title, a box named "Mute" reads "Mute".
    // A title that is present but empty is used as it is.
    tickbox->SetText(Title.value_or(name));
    // Without an image the clone keeps the one from its template.
    if (image) tickbox->SetImage(image);
    return tickbox;
}

}  // namespace Zorvik
