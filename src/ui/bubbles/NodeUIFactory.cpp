// NodeUI's creators: bubbles and warts from the system menu's pools, labels,
// pictures and loading indicators cloned from the global templates.

#include <algorithm>
#include <cctype>

#include "facts/MenuSources.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextureExt.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {

// Holds the installed source as a service of the runtime, so it belongs to that runtime and not to
// the process. The constructor takes the runtime only to fit how services are built.
struct Globals {
    explicit Globals(Engine::Runtime&) {}
    NodeUI::GlobalsSource source;
};

// Object names are kept on one line: "SIGN\nOUT" becomes "SIGN OUT". The text is taken by value,
// so the caller's string stays as it was.
std::string Blanked(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Upper case of the ASCII letters; other bytes (UTF-8 sequences) stay.
std::string Upper(std::string text) {
    // The range test is done by hand so that the result does not depend on the C locale and no
    // negative char reaches a <cctype> function.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Accepts null, so creators can pass on a clone that failed.
void Unrotated(Engine::GameObject* obj) {
    if (obj) obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
}

// The fallback is the menu's own transform in the creators below, so a menu without a container
// still gives its bubbles a parent.
Engine::Transform* Under(const Engine::Ref<Engine::RectTransform>& container, Engine::Transform* fallback) {
    return container ? container->transform() : fallback;
}

// Warts and labels sit on the parent bubble's scaler.
Engine::Transform* ScalerOf(BubbleNode2* bubble) {
    return bubble->scaler ? bubble->scaler->transform() : bubble->transform();
}

// A hidden clone of the named global template; none without the template.
Engine::GameObject* CloneGlobal(const std::string& templateName, Engine::Transform* parent, const std::string& name) {
    auto tmpl = NodeUI::GlobalTemplate(templateName);
    return tmpl ? SceneObjectExt::CloneTemplate(tmpl, parent, name, false) : nullptr;
}

}  // namespace

// Installs or removes the source for the current runtime; without a runtime it does nothing. A
// source counts as a removal when both templateNamed and objectPool are empty, whatever its other
// members hold. Installing replaces the whole record, so members left empty do not keep their
// earlier functions.
void NodeUI::SetGlobalsSource(GlobalsSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the slot up only: the owner may go while its runtime is torn down.
    if (!source.templateNamed && !source.objectPool) {
        if (auto* globals = runtime->FindService<Globals>()) globals->source = {};
        return;
    }
    runtime->Service<Globals>().source = std::move(source);
}

std::shared_ptr<Engine::Template> NodeUI::GlobalTemplate(const std::string& name) {
    const auto& source = Engine::Runtime::Get().Service<Globals>().source;
    // The test comes first because calling an empty std::function throws. The other lookups below
    // follow the same pattern, so a source may supply only some of its functions.
    return source.templateNamed ? source.templateNamed(name) : nullptr;
}

Engine::Transform* NodeUI::GlobalObjectPool() {
    const auto& source = Engine::Runtime::Get().Service<Globals>().source;
    return source.objectPool ? source.objectPool() : nullptr;
}

std::shared_ptr<Engine::Sprite> NodeUI::GlobalSprite(const std::string& name) {
    const auto& source = Engine::Runtime::Get().Service<Globals>().source;
    return source.spriteNamed ? source.spriteNamed(name) : nullptr;
}

std::optional<Engine::Color> NodeUI::GlobalColour(const std::string& name) {
    const auto& source = Engine::Runtime::Get().Service<Globals>().source;
    return source.colourNamed ? source.colourNamed(name) : std::nullopt;
}

Engine::GameObject* NodeUI::GlobalObject(const std::string& name) {
    const auto& source = Engine::Runtime::Get().Service<Globals>().source;
    return source.objectNamed ? source.objectNamed(name) : nullptr;
}

// Builds the graph one bubble at a time. With A, B and C created in that order on an empty menu, A
// becomes the centre and B and C its children. Once the centre is gone, the next bubble created
// takes its place.
BubbleNode2* NodeUI::CreateBubble(const std::string& name) {
    Engine::GameObject* obj = MenuSources::GetBubbleFromPool(Under(nodes, transform()), name);
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    Unrotated(obj);
    if (BubbleNode2* centre = center()) {
        bubble->InitChild(centre);
        centre->children.emplace_back(bubble);
    } else {
        bubble->InitParent();
        SetCenter(bubble);
    }
    // A new bubble takes over the menu's present label setting, since SetBubbleLabelsVisible
    // reaches only bubbles that exist when it is called.
    bubble->SetLabelAlwaysVisible(bubbleLabelsVisible);
    return bubble;
}

BubbleNode2* NodeUI::CreateAction(const std::string& title, BubbleNode2::Action action) {
    // Only the object's name is upper-cased and blanked; the title text set below keeps the
    // caller's case and line breaks.
    BubbleNode2* bubble = CreateBubble(Blanked(Upper(title)));
    if (!bubble) return nullptr;
    bubble->SetTitleText(title);
    bubble->SetAction(std::move(action));
    bubble->RemoveLabelText();
    return bubble;
}

BubbleNode2* NodeUI::CreateBoolean(const std::string& title, std::function<bool()> getter,
                                   std::function<void(bool)> setter, const std::string& trueName,
                                   const std::string& falseName) {
    BubbleNode2* bubble = CreateBubble(Blanked(Upper(title)));
    if (!bubble) return nullptr;
    bubble->SetTitleText(title);
    // Captures its strings and getter by value because the bubble's action keeps a copy long after
    // this call has returned. An empty getter reads as false.
    auto showValue = [getter, trueName, falseName](BubbleNode2* node) {
        const bool value = getter && getter();
        node->SetLabelText(value ? trueName : falseName, true);
    };
    showValue(bubble);
    bubble->SetAction([getter, setter, showValue](BubbleNode2* node) {
        // The value is read again at each selection, not remembered, so a change made elsewhere is
        // respected. With the getter at true the setter receives false; the label then shows what
        // the getter reports, so a setter that declines the change leaves the label unchanged.
        if (setter) setter(!(getter && getter()));
        showValue(node);
    });
    return bubble;
}

BubbleNode2* NodeUI::CreateIsolated(BubbleType type, const std::string& name, const Engine::Vector2& pos) {
    Engine::GameObject* obj = MenuSources::GetBubbleFromPool(Under(nodes, transform()), Blanked(name));
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    Unrotated(obj);
    bubble->InitIsolated(type, pos);
    return bubble;
}

// Differs from CreateIsolated only in the initialisation, which receives a start and an end
// position.
BubbleNode2* NodeUI::CreateIsolatedAt(BubbleType type, const std::string& name, const Engine::Vector2& startPos,
                                      const Engine::Vector2& endPos) {
    Engine::GameObject* obj = MenuSources::GetBubbleFromPool(Under(nodes, transform()), Blanked(name));
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    Unrotated(obj);
    bubble->InitIsolatedAt(type, startPos, endPos);
    return bubble;
}

// Clones the given object and does not draw on the pool; without a template object there is no
// bubble. The rotation is left as the clone has it, unlike in the pooled forms.
BubbleNode2* NodeUI::CreateIsolated(BubbleType type, const std::string& name, const Engine::Vector2& pos,
                                    Engine::GameObject* templateObject, float size) {
    if (!templateObject) return nullptr;
    Engine::GameObject* obj = SceneObjectExt::CloneTemplate(templateObject, Under(nodes, transform()), name, false);
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    obj->SetName(Blanked(name));
    // The radius is doubled into a width and a height: a size of 56 gives 112 x 112.
    bubble->InitIsolated(type, pos, Engine::Vector2(2 * size, 2 * size));
    return bubble;
}

// The bubble is returned at once and its image follows later, if at all. Without a texture loader
// the picture keeps the background of its template.
BubbleNode2* NodeUI::CreatePicture(BubbleType type, const std::string& name, const Engine::Vector2& pos,
                                   const std::string& fileID) {
    Engine::GameObject* obj =
        CloneGlobal("TemplatePicture", Under(nodes, transform()), name);
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    obj->SetName(Blanked(name));
    Unrotated(obj);
    bubble->InitIsolated(type, pos, Engine::Vector2(500.0f, 250.0f));
    if (TextureLoader::exists()) {
        // The image may arrive after the bubble has been destroyed, so the callback holds a
        // reference it can test and not the raw pointer.
        Engine::Ref<BubbleNode2> shown(bubble);
        TextureLoader::instance()->FromFileCache(
            bubble, fileID, [shown](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                // A failed load arrives as a null texture and leaves the present background in
                // place.
                if (!texture || !shown) return;
                if (auto sprite = TextureExt::ToSprite(texture)) shown->SetIconBG(sprite);
            });
    }
    return bubble;
}

// The wart hangs under the parent's scaler and is also entered in the parent's warts list, in
// order of creation. It joins neither the centre's children nor the menu's widgets.
BubbleNode2* NodeUI::CreateWart(const std::string& name, BubbleNode2* parent, float angle) {
    if (!parent) return nullptr;
    Engine::GameObject* obj = MenuSources::GetWartFromPool(ScalerOf(parent), name);
    BubbleNode2* wart = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!wart) return nullptr;
    Unrotated(obj);
    wart->InitWart(parent, angle);
    parent->warts.emplace_back(wart);
    return wart;
}

BubbleNode2* NodeUI::CreateWart(const std::string& name, BubbleNode2* parent, float angle, float overlap,
                                float radius) {
    if (!parent) return nullptr;
    Engine::GameObject* obj = MenuSources::GetWartFromPool(ScalerOf(parent), name);
    BubbleNode2* wart = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!wart) return nullptr;
    Unrotated(obj);
    // Both values are stored before InitWart runs, so that it finds them in place. The overlap
    // belongs to the parent, so a later call for the same parent overwrites it; the radius belongs
    // to this wart alone.
    parent->wartOverlap = overlap;
    wart->wartRadius = radius;
    wart->InitWart(parent, angle);
    parent->warts.emplace_back(wart);
    return wart;
}

BubbleLabel* NodeUI::CreateLabel(const std::string& name, BubbleNode2* parent, float angle, float overlap) {
    if (!parent) return nullptr;
    Engine::GameObject* obj = CloneGlobal("TemplateLabel", ScalerOf(parent), name);
    BubbleLabel* label = obj ? obj->GetComponent<BubbleLabel>() : nullptr;
    if (!label) return nullptr;
    obj->SetName(name);
    Unrotated(obj);
    label->InitLabel(parent, angle, overlap);
    // The parent refers to one label at a time: a later call for the same parent replaces this
    // reference.
    parent->bubblelabel = Engine::Ref<BubbleLabel>(label);
    return label;
}

// Returns the clone still hidden, so showing it is up to the caller. The result is null without
// the template, which Unrotated tolerates.
Engine::GameObject* NodeUI::CreateLoadingIndicator(Engine::Transform* parent) {
    Engine::GameObject* obj = CloneGlobal("TemplateLoading", parent, "Clone");
    Unrotated(obj);
    return obj;
}

}  // namespace Zorvik
