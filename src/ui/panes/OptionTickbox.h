#pragma once
// A row of tickable option bubbles under a title and an image. Callers add
// their OptionItem values to m_optionEntries and build the row from them;
// their decorator keeps each item's bubble in OptionItem::node.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/math/Vector2.h"
#include "ui/bubbles/BubbleType.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class RichTextLabel;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class OptionTickbox : public BaseComponent {
public:
    class OptionItem {
    public:
        OptionItem(std::string itemName, int value, std::shared_ptr<Engine::Sprite> icon)
            : name(std::move(itemName)), actionValue(value), selectImage(std::move(icon)) {}
        OptionItem(std::string itemName, bool isTicked) : ticked(isTicked), name(std::move(itemName)) {}

        bool ticked = false;
        std::string name;
        int actionValue = 0;
        Engine::Ref<BubbleNode2> node;
        std::shared_ptr<Engine::Sprite> selectImage;

        // Ticked, and the bubble's icon and icon background shown, or neither.
        void SetTickState(bool tick);
    };
    using ItemAction = std::function<void(OptionItem&, BubbleNode2*)>;

    Engine::Ref<Engine::Image> OptionImage;
    Engine::Ref<Engine::RichTextLabel> OptionTitle;
    std::shared_ptr<Engine::Template> itemTemplate;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::RectTransform> entries;
    float entryStartPosX = 100;
    float spacing = 50;
    // The items of the last build (the caller's own).
    std::vector<OptionItem*> items;
    std::vector<OptionItem> m_optionEntries;
    BubbleType bubbleType = BubbleType::CheckBox;

    // One option bubble per item at (entryStartPosX + spacing * i, 0);
    // basePosition and gap are not used.
    void Build(const Engine::Vector2& basePosition, std::vector<OptionItem>& list, float nodeWidth,
               float nodeHeight, float gap, ItemAction selector, ItemAction decorator);
    void SetText(const std::string& text);
    void SetImage(const std::shared_ptr<Engine::Sprite>& icon);
    Engine::RectTransform* rectTransform() const;
    void SetAllIconsInactive();
    // Destroys every option bubble and then the tick box.
    void OnBecomeDestroyed();

    static void RegisterFields(Engine::ComponentFields<OptionTickbox>& f);

private:
    std::vector<Engine::Ref<BubbleNode2>> m_bubbles;
};

}  // namespace Zorvik
