/*
 * Builds a row of option bubbles and reports a choice to the caller. Build keeps pointers to the
 * caller's items, clones itemTemplate for them, lets the decorator dress each bubble and gives it
 * an action that calls the selector with the item at its index. Tick marks are switched per item
 * by SetTickState, while SetAllIconsInactive hides the icons of the bubbles built.
 * OnBecomeDestroyed empties the lists and destroys the object.
 */
#include "ui/panes/OptionTickbox.h"

#include "facts/MenuSources.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UISFX.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OptionTickbox, "Zorvik.OptionTickbox");

namespace Zorvik {

void OptionTickbox::RegisterFields(Engine::ComponentFields<OptionTickbox>& f) {
    f.Add("OptionImage", &OptionTickbox::OptionImage);
    f.Add("OptionTitle", &OptionTickbox::OptionTitle);
    f.Add("itemTemplate", &OptionTickbox::itemTemplate);
    f.Add("canvasGroup", &OptionTickbox::canvasGroup);
    f.Add("entries", &OptionTickbox::entries);
    f.Add("entryStartPosX", &OptionTickbox::entryStartPosX);
    f.Add("spacing", &OptionTickbox::spacing);
    f.Add("bubbleType", &OptionTickbox::bubbleType);
}

void OptionTickbox::OptionItem::SetTickState(bool tick) {
    ticked = tick;
    // The state is recorded even when there is no node to draw it on.
    if (!node) return;
    if (node->icon) node->icon->gameObject()->SetActive(tick);
    if (node->iconBG) node->iconBG->gameObject()->SetActive(tick);
}

Engine::RectTransform* OptionTickbox::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

void OptionTickbox::Build(const Engine::Vector2&, std::vector<OptionItem>& list, float nodeWidth, float nodeHeight,
                          float, ItemAction selector, ItemAction decorator) {
    gameObject()->SetActive(true);
    if (entries) entries->gameObject()->SetActive(true);
    items.clear();
    // These point into the caller's list, which must outlive the tick box's use of them and must
    // not reallocate, or the selector would get a dangling item.
    for (auto& item : list) items.push_back(&item);
    if (!itemTemplate) return;
    Engine::Transform* under = entries ? entries->transform() : transform();
    for (std::size_t i = 0; i < items.size(); ++i) {
        OptionItem* item = items[i];
        const std::string name = item->name.empty() ? "item " + std::to_string(i) : item->name;
        Engine::GameObject* obj = SceneObjectExt::CloneTemplate(itemTemplate, under, name, false);
        BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
        if (!bubble) continue;
        // Placed by item index: with a start of 10 and a spacing of 40, the third bubble sits at
        // 90. A bubble that could not be made leaves its place empty.
        const Engine::Vector2 at(entryStartPosX + spacing * static_cast<float>(i), 0);
        bubble->InitIsolated(bubbleType, at, Engine::Vector2(nodeWidth, nodeHeight));
        bubble->OnBecomeIsolated(at);
        obj->SetActive(true);
        if (decorator) decorator(*item, bubble);
        if (selector) {
            // Looked up at the choice: the items go with the tick box.
            Engine::Ref<OptionTickbox> self(this);
            bubble->SetAction([self, selector, i](BubbleNode2* chosen) {
                // The index counts items, not bubbles, so it stays right when a bubble was
                // skipped. A choice made after the tick box is gone, or after its items were
                // cleared, does nothing.
                if (!self || i >= self->items.size() || !self->items[i]) return;
                selector(*self->items[i], chosen);
                if (UISFX::exists()) MenuSources::Play(UISFX::Pick(UISFX::instance()->select));
            });
        }
        obj->SetName(name);
        bubble->SetPopulated(true);
        bubble->AllowSpriteOverride(false);
        bubble->SetLabelAlwaysVisible(false);
        bubble->skipFocussing = true;
        m_bubbles.emplace_back(bubble);
    }
}

void OptionTickbox::SetText(const std::string& text) {
    if (OptionTitle) OptionTitle->SetText(text);
}

void OptionTickbox::SetImage(const std::shared_ptr<Engine::Sprite>& icon) {
    if (!OptionImage) return;
    OptionImage->sprite = icon;
    // A null icon hides the image instead of leaving an empty one on screen.
    OptionImage->gameObject()->SetActive(icon != nullptr);
}

void OptionTickbox::SetAllIconsInactive() {
    for (const auto& bubble : m_bubbles)
        if (bubble && bubble->icon) bubble->icon->gameObject()->SetActive(false);
}

// The bubbles are told first, while they still exist. Clearing items also disarms their actions,
// since a late choice then finds its index out of range.
void OptionTickbox::OnBecomeDestroyed() {
    for (const auto& bubble : m_bubbles)
        if (bubble) bubble->OnBecomeDestroyed();
    m_bubbles.clear();
    items.clear();
    m_optionEntries.clear();
    Engine::Object::Destroy(gameObject());
}

}  // namespace Zorvik
