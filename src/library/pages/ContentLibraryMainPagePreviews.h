#pragma once
// One section's preview strip on the library's main page: a row of tile
// slots filled with the first files of the section's page, opened and
// closed by its pane animator. The topmost strip (m_isFirst) also lays out
// the strips below it every frame, so that a strip that opens pushes the
// ones under it down and one that closes pulls them up with its animation.
//
// Layout chain: next.localY = this.localY - (m_yOffset + (m_yScale + h) * s),
// h the height of this strip's animated panel and s that panel's local y
// scale; the next strip places its own next strip the same way.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Image;
class Template;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class LibraryFile;
class PackageFile;
class UIPaneAnimator;

class ContentLibraryMainPagePreviews : public BaseComponent {
public:
    // Fills one tile (its bubble) for one file.
    using Decorator = std::function<void(BubbleNode2*, const std::shared_ptr<LibraryFile>&)>;

    // --- Scene data ---
    // The strip placed directly below this one, or none.
    Engine::Ref<ContentLibraryMainPagePreviews> m_nextPreview;
    // The tile slots, in display order.
    std::vector<Engine::Ref<Engine::GameObject>> m_locators;
    Engine::Ref<BubbleNode2> m_gridView;
    float m_yOffset = 100;
    float m_yScale = 0;
    // The topmost strip, which drives the layout of those below it.
    bool m_isFirst = false;
    // Opens and closes the strip; its animated panel gives the strip's height.
    Engine::Ref<UIPaneAnimator> m_paneAnim;
    Engine::Ref<Engine::Image> m_headerBackground;
    Engine::Ref<Engine::Text> m_byteText;

    // Puts one tile of the template into every slot; each slot stays
    // inactive until a file fills it.
    void CreatePanels(const std::shared_ptr<Engine::Template>& tileTemplate);
    void CreatePanels(Engine::GameObject* tileTemplate);
    // Shows the first files, one per slot, each decorated; the other slots
    // are deactivated. Nothing without slots.
    void UpdatePanels(const std::vector<std::shared_ptr<LibraryFile>>& files, const Decorator& decorate);
    void UpdatePanels(const std::vector<std::shared_ptr<PackageFile>>& files, const Decorator& decorate);
    // Opens or closes the strip; nothing without a pane animator.
    void Expand(bool open);
    // Moves the strip to local y and lays out the strips below it.
    void SetNewY(float y);

    // The tile bubble of slot i while the slot shows a file, else none.
    BubbleNode2* ShownTile(std::size_t i) const;

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryMainPagePreviews>& f);

private:
    void PlaceNext();
    template <class T>
    void Fill(const std::vector<std::shared_ptr<T>>& files, const Decorator& decorate);
    void PlaceTile(Engine::GameObject* slot, Engine::GameObject* tile);
};

}  // namespace Zorvik
