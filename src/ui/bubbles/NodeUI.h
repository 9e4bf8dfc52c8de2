#pragma once
// The component behind one bubble menu, on its canvas object, and the
// factory of what that menu shows: bubbles and warts from the system menu's
// pools, labels, pictures and loading indicators cloned from the global
// templates. It owns one graph (a centre and its children) and a list of
// widgets and destroys them as a group; it paces its bubbles (at most
// kMaxBubblesPerFrame start appearing and at most
// MAX_BUBBLES_TO_DESTROY_PER_FRAME are destroyed per frame), offsets centre
// and isolated bubbles by centerPos and gates their input. It places the
// menu in front of the user, fades it and sizes the bounds collider behind it.
//
// Only bubbles whose menu (BubbleNode2::ui) is set are paced and queued: the
// factory keeps the menu a bubble's template carries or its owner sets.
//
// It is also the factory of dialogs and tooltips (NodeUIDialogs.cpp): each
// is a clone of the global dialog template under `nodes`.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/UIWidget.h"

namespace Engine {
class Sprite;
class Canvas;
class CanvasGroup;
class GameObject;
class MeshCollider;
class RectTransform;
class Template;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleLabel;
class DialogBox;
class Grid;
class OptionTickbox;
class VRBox;
class VRSlider;
// Receives a slider's value changes: (slider, value, finished).
using VRSliderSetter = std::function<void(VRSlider*, float, bool)>;

class NodeUI : public BaseComponent {
public:
    static constexpr int MAX_BUBBLES_TO_DESTROY_PER_FRAME = 3;
    static constexpr int kMaxBubblesPerFrame = 3;

    // Scene data: the bounds collider behind the menu, whose local scale is
    // its width and height; the containers of bubbles, pictures and dialogs
    // (nodes), of boxes (overlayLines) and of grids.
    Engine::Ref<Engine::MeshCollider> mesh;
    Engine::Ref<Engine::RectTransform> nodes;
    Engine::Ref<Engine::RectTransform> overlayLines;
    Engine::Ref<Engine::RectTransform> grids;
    float uiWidth = 0;
    float uiHeight = 0;
    // Destroyed with the graph.
    std::vector<Engine::Ref<UIWidget>> widgets;
    Engine::Ref<BubbleNode2> m_center;
    Engine::Vector2 centerPos;
    Engine::Ref<Engine::Canvas> canvas;
    // The phone-view scale last recorded by the menu's settings; not read here.
    float MonoUIScale = 1;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    float menuDistanceInFront = 2.3f;
    float menuHeight = 0;
    // The menu's bubbles may take focus; off while a dialog covers the menu.
    bool acceptsInput = true;
    int thisFrameBubblesLeft = kMaxBubblesPerFrame;
    // Oldest first.
    std::list<Engine::Ref<BubbleNode2>> nodesToDestroy;
    Engine::Vector3 defaultBoundsPos;
    Engine::Vector2 defaultBoundsSize;
    bool bubbleLabelsVisible = false;
    bool forceWorldSpace = false;

    BubbleNode2* center() const { return m_center.get(); }
    void SetCenter(BubbleNode2* bubble);

    // The global scene settings' object templates by field name
    // ("TemplatePicture", "TemplateLabel", "TemplateLoading", "TemplateNode",
    // "TemplateWart", "DialogBoxTemplate", ...) and the parent of pooled
    // objects. Their owner, above this layer, installs them while it lives;
    // without it there are none.
    struct GlobalsSource {
        std::function<std::shared_ptr<Engine::Template>(const std::string& name)> templateNamed;
        std::function<Engine::Transform*()> objectPool;
        // The global sprites and colours by field name ("TickIcon", "ColourSearch", ...).
        std::function<std::shared_ptr<Engine::Sprite>(const std::string& name)> spriteNamed;
        std::function<std::optional<Engine::Color>(const std::string& name)> colourNamed;
        // The global scene objects by field name ("MicMute", "CommsIcon").
        std::function<Engine::GameObject*(const std::string& name)> objectNamed;
    };
    static void SetGlobalsSource(GlobalsSource source);
    static std::shared_ptr<Engine::Template> GlobalTemplate(const std::string& name);
    static Engine::Transform* GlobalObjectPool();
    static std::shared_ptr<Engine::Sprite> GlobalSprite(const std::string& name);
    static std::optional<Engine::Color> GlobalColour(const std::string& name);
    static Engine::GameObject* GlobalObject(const std::string& name);

    // Creation (NodeUIFactory.cpp). Each returns none when its pool or
    // template gives nothing. "Named" replaces newlines by blanks where the
    // creator says so.
    // A bubble under nodes: the first of an empty graph becomes the centre,
    // every later one a child of the centre.
    BubbleNode2* CreateBubble(const std::string& name);
    // A bubble named the title in upper case that runs action when selected.
    BubbleNode2* CreateAction(const std::string& title, BubbleNode2::Action action);
    // A bubble whose label names getter's value and whose selection flips it.
    BubbleNode2* CreateBoolean(const std::string& title, std::function<bool()> getter,
                               std::function<void(bool)> setter, const std::string& trueName,
                               const std::string& falseName);
    // Isolated bubbles from the pool (112 x 112) or a clone of templateObject
    // (size is a radius).
    BubbleNode2* CreateIsolated(BubbleType type, const std::string& name, const Engine::Vector2& pos);
    BubbleNode2* CreateIsolatedAt(BubbleType type, const std::string& name, const Engine::Vector2& startPos,
                                  const Engine::Vector2& endPos);
    BubbleNode2* CreateIsolated(BubbleType type, const std::string& name, const Engine::Vector2& pos,
                                Engine::GameObject* templateObject, float size);
    // An isolated 500 x 250 picture whose background becomes the file-cache
    // file's image when it arrives.
    BubbleNode2* CreatePicture(BubbleType type, const std::string& name, const Engine::Vector2& pos,
                               const std::string& fileID);
    BubbleNode2* CreateWart(const std::string& name, BubbleNode2* parent, float angle);
    BubbleNode2* CreateWart(const std::string& name, BubbleNode2* parent, float angle, float overlap, float radius);
    BubbleLabel* CreateLabel(const std::string& name, BubbleNode2* parent, float angle, float overlap);
    Engine::GameObject* CreateLoadingIndicator(Engine::Transform* parent);
    // A shown clone of the grid template under `grids` whose owning menu is
    // this one (NodeUIGrids.cpp); none without the template or its grid.
    Grid* CreateGrid(const std::string& name);
    // A hidden clone of the tab bar template named "TabBar", always under
    // the menu's own object (parent does not decide the place); the caller
    // builds its TabBar.
    Engine::GameObject* CreateTabBar(Engine::Transform* parent);
    // Fits the bounds collider around the grid: its total size (one node
    // more both ways when it scrolls) at its place under `grids`.
    void SetBoundsToGrid(Grid* grid);

    // Destruction (NodeUIGraph.cpp). Destroys the centre's children but
    // keep, the centre unless it is keep (keep, when a bubble, becomes the
    // centre) and every widget. Isolated bubbles stay.
    void DestroyAllBut(BubbleNode2* keep);
    void DestroyGraph() { DestroyAllBut(nullptr); }
    // Every settled isolated bubble below the menu, last found first.
    void DestroyAllIsolated();
    void AddWidget(UIWidget* widget);
    void RemoveWidget(UIWidget* widget);

    // Placement and look (NodeUIGraph.cpp).
    Engine::Vector3 MenuWorldPosition(float zOffset = 0, bool ignore_experience_offset = false) const;
    // Eases the canvas group's alpha to finalAlpha over time seconds.
    void Fade(float finalAlpha, float time);
    Engine::Coroutine BlendToAlphaTask(float start, float final, float time);
    void SetBubbleLabelsVisible(bool visible);
    Engine::Vector2 GetCenterPos() const;
    void SetBounds(const Engine::Vector3& pos, float width, float height, bool is_default);
    void SetBounds(const Engine::Vector2& bounds);
    Engine::Vector2 getBounds() const;
    void ResetBounds();

    bool canBubbleSpawn() const { return thisFrameBubblesLeft > 0; }
    void notifyBubbleSpawn() {
        if (thisFrameBubblesLeft > 0) --thisFrameBubblesLeft;
    }
    void resetBubbleSpawnCount() { thisFrameBubblesLeft = kMaxBubblesPerFrame; }
    void AddToDestroyQueue(BubbleNode2* bubble);

    // The canvas's sorting order (0 without a canvas).
    int canvasOrder() const;
    void SetCanvasOrder(int order);
    float canvasAlpha() const;
    void SetCanvasAlpha(float alpha);

    // A dialog cloned from the global dialog template under `nodes` and set
    // up from the record; none when the template has no dialog.
    DialogBox* DialogCreate(const DialogBoxParams& dbp);
    DialogBox* Dialog(const DialogBoxParams& dbp) { return DialogCreate(dbp); }
    // Shows a dialog and ends in the first frame in which it has reported a
    // button, or once it has closed or gone without one.
    Engine::Coroutine DialogTask(DialogBoxParams dbp);
    // As DialogCreate, set up as a tooltip and without layout spacing.
    DialogBox* TooltipCreate(const DialogBoxParams& dbp);
    DialogBox* Tooltip(const DialogBoxParams& dbp) { return TooltipCreate(dbp); }
    Engine::Coroutine TooltipTask(DialogBoxParams dbp);
    // Widgets (NodeUIWidgets.cpp): clones of the global templates, each
    // none when the clone lacks its component. A box goes under
    // overlayLines and joins the widgets; a slider goes under nodes and
    // joins them unless isolated; a tick box goes under parent (none
    // without one).
    VRBox* CreateBox(const std::string& name, const Engine::Vector2& pos, const Engine::Vector2& size,
                     DialogButtons buttons, int contentsIndex, bool autoPosition);
    VRSlider* CreateSlider(const std::string& name, float initialValue, VRSliderSetter setter, bool stylePips,
                           bool isolated, float min, float max);
    VRSlider* CreateVideoVolumeSlider(const std::string& name, float initialValue, VRSliderSetter setter,
                                      bool stylePips, bool isolated);
    OptionTickbox* CreateTickbox(const std::string& name, Engine::Transform* parent,
                                 const std::shared_ptr<Engine::Sprite>& image = nullptr,
                                 const std::optional<std::string>& Title = std::nullopt);

    void OnEnable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<NodeUI>& f);

private:
    // The bounds collider's layer and switch for this device.
    void PrepareBounds();
    DialogBox* CloneDialog();
    static Engine::Coroutine WaitForReport(Engine::Ref<DialogBox> dialog);

    Engine::CoroutineHandle m_fade;
};

}  // namespace Zorvik
