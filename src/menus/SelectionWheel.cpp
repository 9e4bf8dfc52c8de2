/*
 * Builds, labels and takes down a round menu: a centre bubble, a close bubble, rings of wedge
 * options and an optional grid. OpenAt starts OpeningTask, which waits until the wheel is Closed,
 * builds the parts and sets Opened; Close starts ClosingTask, which waits for Opened, removes the
 * parts in turn and sets Closed. The two tasks meet only through wheelState, while openingTask and
 * m_closeQueued turn away repeated requests. Focus on an option leads to UpdateLabel, which writes
 * to one label that the options share.
 */
#include "menus/SelectionWheel.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "ui/input/RaycastMask.h"
#include "backend/ProfilePictureFetcher.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "xr/head/Head.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SelectionWheel, "Zorvik.SelectionWheel");

namespace Zorvik {

namespace {

using Cell = std::optional<SelectionWheel::Option>;

// Both anchors sit at the parent's centre, so the size delta is the image's real size and does not
// stretch with the parent.
void Size(Engine::Image* image, float w, float h) {
    if (!image) return;
    Engine::RectTransform* rt = image->rectTransform();
    rt->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
    rt->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
    rt->SetAnchoredPosition(Engine::Vector2(0, 0));
    rt->SetSizeDelta(Engine::Vector2(w, h));
}

// The result is the ending of the ring's sprite names, as in "ColorWheel_16". Null means that
// there is no sprite for the size, and CreateSegment then sets none.
const char* Suffix(SelectionWheel::SegmentSize s) {
    switch (s) {
        case SelectionWheel::SegmentSize::Small: return "8";
        case SelectionWheel::SegmentSize::Medium: return "16";
        case SelectionWheel::SegmentSize::Large: return "24";
        default: return nullptr;
    }
}

}  // namespace

// TIER_OFFSET is a field filled from data like the others, not a constant, so the distance between
// rings can differ from wheel to wheel.
void SelectionWheel::RegisterFields(Engine::ComponentFields<SelectionWheel>& f) {
    f.Add("CenterWheelBubble", &SelectionWheel::CenterWheelBubble);
    f.Add("CenterWheelCenter", &SelectionWheel::CenterWheelCenter);
    f.Add("GridOptionFrameSingle", &SelectionWheel::GridOptionFrameSingle);
    f.Add("GridOptionFrameDouble", &SelectionWheel::GridOptionFrameDouble);
    f.Add("BackgroundColor", &SelectionWheel::BackgroundColor);
    f.Add("SelectedLabel", &SelectionWheel::SelectedLabel);
    f.Add("SelectedLabelText", &SelectionWheel::SelectedLabelText);
    f.Add("nodeUI", &SelectionWheel::nodeUI);
    f.Add("Canvas", &SelectionWheel::Canvas);
    f.Add("MagicWindowSwitch", &SelectionWheel::magicWindowSwitch);
    f.Add("TIER_OFFSET", &SelectionWheel::TIER_OFFSET);
}

// The result is null, with an error logged, when there is no usable template. The new wheel is
// still empty; OpenAt gives it its content.
SelectionWheel* SelectionWheel::Create(const Engine::Vector3& position, float stereoSize,
                                       std::function<void()> closeAction) {
    const auto tmpl = NodeUI::GlobalTemplate("SelectionWheelTemplate");
    if (!tmpl) {
        Engine::Debug::LogError("SelectionWheel.Create: no SelectionWheelTemplate");
        return nullptr;
    }
    Engine::GameObject* go = Engine::Instantiate(tmpl);
    SelectionWheel* wheel = go ? go->GetComponent<SelectionWheel>() : nullptr;
    if (!wheel) {
        // An object without the wheel component is destroyed here, since the caller gets no
        // pointer through which to remove it.
        if (go) Engine::Object::Destroy(go);
        Engine::Debug::LogError("SelectionWheel.Create: the template has no SelectionWheel");
        return nullptr;
    }
    go->transform()->SetPosition(position);
    if (MagicWindowSwitch* sw = wheel->magicWindowSwitch.get()) sw->SetScale(kMagicWindowScale, stereoSize);
    wheel->onClose = std::move(closeAction);
    return wheel;
}

// The limits are exclusive: 7 options are Small, 8 are already Medium, 16 are Large, and 24 or
// more give None.
SelectionWheel::SegmentSize SelectionWheel::GetSegmentSize(int options) {
    if (options < 8) return SegmentSize::Small;
    if (options < 16) return SegmentSize::Medium;
    if (options < 24) return SegmentSize::Large;
    return SegmentSize::None;
}

// The numeric value of the size is the number of segments in a full circle, so a value of 8 gives
// steps of 45 degrees. A value of zero gives 0 instead of a division by zero.
int SelectionWheel::StepOf(SegmentSize size) {
    const int segments = static_cast<int>(size);
    return segments == 0 ? 0 : 360 / segments;
}

// Selection is switched through the canvas group's raycast blocking; a wheel without a group
// counts as not selectable.
bool SelectionWheel::IsSelectable() const {
    const Engine::CanvasGroup* group = Canvas.get();
    return group && group->blocksRaycasts;
}

void SelectionWheel::SetIsSelectable(bool selectable) {
    if (Engine::CanvasGroup* group = Canvas.get()) group->blocksRaycasts = selectable;
}

void SelectionWheel::OpenAt(const Engine::Vector3& position, std::optional<std::vector<Option>> tier,
                            std::optional<GridParams> grid, std::optional<std::string> personAccountID) {
    SetIsSelectable(false);
    // While an opening is pending, a further call is dropped with its position and options. Its
    // only effect is that selection is switched off.
    if (openingTask) return;
    openingTask = StartCoroutine(OpeningTask(position, std::move(tier), std::move(grid), std::move(personAccountID)));
}

// The arguments are taken by value because the task can wait over many frames, long after the
// caller's own objects have gone.
Engine::Coroutine SelectionWheel::OpeningTask(Engine::Vector3 position, std::optional<std::vector<Option>> tier,
                                              std::optional<GridParams> grid, std::optional<std::string> person) {
    while (wheelState != State::Closed) co_await Engine::NextFrame();
    NodeUI* ui = nodeUI.get();
    // ClosingTask switches the node UI off when the wheel is kept, so each opening has to switch
    // it on again.
    if (ui) ui->gameObject()->SetActive(true);
    wheelState = State::Opening;
    transform()->SetPosition(position);
    // Turned to face its user about the vertical, as the panes are: its
    // canvas unturned faced the world's forward, edge-on to a user seated
    // a quarter round.
    if (Head::exists())
        if (const Engine::Transform* eye = Head::instance()->ActiveCameraTransform()) {
            // The direction runs from the eye to the wheel with its height removed, so the wheel
            // turns but does not tilt. With the eye at (0, 1.6, 0) and the wheel at (2, 1, 0) it
            // is (2, 0, 0). When the eye is almost straight above or below, no direction is left
            // and the old rotation stays.
            Engine::Vector3 away = position - eye->position();
            away.y = 0;
            if (away.magnitude() > 1e-3f) transform()->SetRotation(Engine::Quaternion::LookRotation(away.normalized()));
        }
    Tiers.clear();
    // The centre comes first because CreateClose places its bubble from the centre's position and
    // CreateGrid its cells from the centre's radius.
    CreateCenter(person);
    if (Engine::Image* label = SelectedLabel.get()) label->gameObject()->SetActive(false);
    CreateClose();
    // The quad is made once and kept in mesh, so later openings of the same wheel use it again.
    if (!mesh && ui && ui->mesh) {
        Engine::GameObject* quad = Engine::Instantiate(ui->mesh->gameObject(), ui->transform());
        if (quad) {
            quad->SetName("Quad");
            quad->transform()->SetLocalPosition(Engine::Vector3(0, -12, 0));
            quad->transform()->SetLocalRotation(Engine::Quaternion::identity);
            quad->transform()->SetLocalScale(Engine::Vector3(50, 80, 1));
            mesh = quad;
        }
    }
    if (tier) CreateTier(*tier);
    if (grid) {
        // The grid is awaited before the state becomes Opened. ClosingTask waits for that state,
        // so a close asked for meanwhile cannot run into a half-built wheel.
        auto task = CreateGrid(std::move(*grid));
        co_await std::move(task);
    }
    wheelState = State::Opened;
    // Clearing the handle lets OpenAt accept the next request.
    openingTask = {};
}

void SelectionWheel::CreateCenter(const std::optional<std::string>& person) {
    NodeUI* ui = nodeUI.get();
    if (!ui) return;
    BubbleNode2* c = ui->CreateIsolated(BubbleType::Mask, "CenterBubble", Engine::Vector2(0, 0));
    if (!c) return;
    c->ParentLabelPos = -58;
    c->SetAsParent(true);
    c->SetIconBG(BackgroundColor);
    if (Bubble2* shape = c->bubble.get()) {
        // One sprite fills all four shape slots, so the bubble looks the same as parent or child,
        // solid or cut out.
        shape->solidParent = shape->solidChild = shape->cutoutParent = shape->cutoutChild = CenterWheelBubble;
        shape->UpdateBubble();
    }
    c->SetIsolatedSize(30, 30);
    c->SetIcon(CenterWheelCenter);
    // An empty account ID is treated like a missing one and gives the avatar sprite.
    if (person && !person->empty()) {
        ProfilePictureFetcher* fetcher = c->GetComponent<ProfilePictureFetcher>();
        if (!fetcher) fetcher = c->gameObject()->AddComponent<ProfilePictureFetcher>();
        fetcher->FetchAccount(*person);
    } else if (auto avatar = NodeUI::GlobalSprite("IconAvatar")) {
        c->SetIconBG(avatar);
    }
    Size(c->icon.get(), 80, 80);
    Size(c->iconBG.get(), 80, 80);
    centerBubble = c;
}

void SelectionWheel::CreateClose() {
    NodeUI* ui = nodeUI.get();
    if (!ui) return;
    const Engine::Vector2 centre = centerBubble ? centerBubble->GetIsolatedPos() : Engine::Vector2(0, 0);
    BubbleNode2* b = ui->CreateIsolated(BubbleType::Select, "Close", centre - Engine::Vector2(0, 46.5f));
    if (!b) return;
    Size(b->iconBG.get(), 60, 60);
    b->SetIsolatedSize(20, 20);
    b->SetIcon(NodeUI::GlobalSprite("CloseIcon"));
    if (auto colour = NodeUI::GlobalColour("CloseColor")) b->SetIconBG(*colour);
    b->selectedZShift = 0.5f;
    b->selectedGrowFactor = 0.2f;
    Engine::Ref<SelectionWheel> self(this);
    // The wheel is closed but kept, and then the owner's callback runs. The bubble's own action is
    // cleared so that a second press does nothing, and that comes last because it may destroy the
    // closure now running.
    b->SetAction([self](BubbleNode2* pressed) {
        if (!self) return;
        self->Close(false);
        if (self->onClose) self->onClose();
        if (pressed) pressed->SetAction(nullptr);
    });
    closeBubble = b;
}

void SelectionWheel::CreateTier(const std::vector<Option>& options) {
    const int n = static_cast<int>(options.size());
    const SegmentSize s = GetSegmentSize(n);
    // The ring is added before its segments because CreateSegment takes the radius from the number
    // of rings. An empty option list still leaves an empty ring, which counts towards the radius
    // of the next.
    Tiers.emplace_back();
    if (n == 0) return;
    const int step = StepOf(s);
    // The start angle spreads the ring evenly about the top. With 3 options and a step of 45 it is
    // -67.5 + 22.5 = -45, so the segments stand at -45, 0 and 45 degrees.
    float angle = -0.5f * static_cast<float>(n) * static_cast<float>(step) + 22.5f;
    for (const Option& option : options) {
        CreateSegment(angle, s, option, Tiers.back());
        angle += static_cast<float>(step);
    }
}

BubbleNode2* SelectionWheel::CreateSegment(float angle_deg, SegmentSize s, const Option& option, Tier& tier) {
    // The ring under construction is already counted, so the first ring lies at one TIER_OFFSET
    // and the second at two.
    const float r = TIER_OFFSET * static_cast<float>(Tiers.size());
    const float rad = angle_deg * std::numbers::pi_v<float> / 180.0f;
    // Angles run clockwise from the top: 0 degrees gives (0, r) and 90 degrees gives (r, 0).
    const Engine::Vector2 at(r * std::sin(rad), r * std::cos(rad));
    Segment segment{option, {}, angle_deg, at};
    NodeUI* ui = nodeUI.get();
    BubbleNode2* b = ui ? ui->CreateIsolatedAt(BubbleType::Select, "SEGMENT", Engine::Vector2(0, 0), at) : nullptr;
    if (!b) {
        // The segment is recorded even without a bubble; code that walks the rings must therefore
        // expect empty refs.
        tier.push_back(std::move(segment));
        return nullptr;
    }
    b->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    b->SetIsolatedSize(kSegmentSide, kSegmentSide);
    b->selectedZShift = 0.4f;
    b->selectedGrowFactor = 0.1f;
    b->SetIcon(option.Icon);
    // Outside the magic window every segment is tied to the shared label from the start. In the
    // magic window UpdateLabel ties only the bubble in focus.
    if (!ZorvikDynamicReality::isMagicWindow()) ShareLabelWith(b);
    // Positive turns about z run anticlockwise, hence the minus sign. The turn goes to the wedge
    // and its background but not to the icon.
    const Engine::Quaternion turn = Engine::Quaternion::Euler(0, 0, -angle_deg);
    Bubble2* shape = b->bubble.get();
    if (shape && shape->image) shape->image->transform()->SetLocalRotation(turn);
    if (shape && shape->image) {
        // Only the drawn wedge takes rays; the icon in it takes none.
        shape->setRaycastTarget(true);
        if (!shape->image->GetComponent<RaycastMask>()) shape->image->gameObject()->AddComponent<RaycastMask>();
    }
    if (Engine::Image* icon = b->icon.get()) icon->raycastTarget = false;
    if (Engine::RichTextLabel* title = b->title()) title->raycastTarget = false;
    Engine::Ref<SelectionWheel> self(this);
    Engine::Ref<BubbleNode2> me(b);
    const std::string label = option.Label;
    // The closure holds refs and tests the wheel before use, because focus may arrive after the
    // wheel has gone.
    b->OnFocus = [self, me, label] {
        if (self) self->UpdateLabel(me.get(), label);
    };
    // The callback is copied, so the segment does not depend on the caller's option list staying
    // alive.
    const auto selected = option.OnSelected;
    b->SetAction([selected](BubbleNode2*) {
        if (selected) selected();
    });
    // Dressed for the ring's size.
    Size(b->icon.get(), 12.5f, 12.5f);
    const char* suffix = Suffix(s);
    if (Engine::Image* bg = b->iconBG.get()) {
        Size(bg, 28, 28);
        bg->sprite = suffix ? NodeUI::GlobalSprite(std::string("ColorWheelBG_") + suffix) : nullptr;
        bg->color = BackgroundColor;
        bg->raycastTarget = false;
        bg->transform()->SetLocalRotation(turn);
    }
    if (shape) {
        const auto wedge = suffix ? NodeUI::GlobalSprite(std::string("ColorWheel_") + suffix) : nullptr;
        shape->solidParent = shape->solidChild = shape->cutoutParent = shape->cutoutChild = wedge;
        if (shape->image) Size(shape->image.get(), kSegmentSide, kSegmentSide);
        shape->UpdateBubble();
        // The mask gets the same sprite that is drawn, so the area that takes rays matches the
        // visible wedge. It is set here because the wedge is not known when the mask is added.
        if (auto* mask = shape->image ? shape->image->GetComponent<RaycastMask>() : nullptr) {
            mask->_image = shape->image;
            mask->_sprite = wedge;
        }
    }
    b->SetSelectable(true);
    segment.bubble = b;
    tier.push_back(std::move(segment));
    return b;
}

void SelectionWheel::ShareLabelWith(BubbleNode2* bubble) {
    if (!bubble) return;
    bubble->m_label = SelectedLabelText;
    bubble->labelBG = SelectedLabel;
}

void SelectionWheel::UpdateLabel(BubbleNode2* bubble, const std::string& label) {
    Engine::RichTextLabel* text = SelectedLabelText.get();
    // The text is set before it is measured, as the preferred size depends on it. An empty label
    // clears the text but leaves the background as it is.
    if (text) text->SetText(label);
    if (!label.empty() && text) {
        try {
            if (Engine::Image* bg = SelectedLabel.get()) {
                const float w = Engine::LayoutUtility::GetPreferredWidth(*text->rectTransform());
                const float h = Engine::LayoutUtility::GetPreferredHeight(*text->rectTransform());
                bg->rectTransform()->SetSizeDelta(Engine::Vector2(w, h));
                bg->gameObject()->SetActive(true);
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Error occurred during auto-sizing of SelectionWheel label: ") + e.what());
        }
    }
    if (ZorvikDynamicReality::isMagicWindow()) {
        // The bubble that had the label gives it up before the next one takes it, so in the magic
        // window only one holds it. The test against the same bubble avoids needless clearing when
        // focus returns to it.
        if (BubbleNode2* last = m_last_updated.get(); last && last != bubble) {
            last->m_label = {};
            last->labelBG = {};
        }
        ShareLabelWith(bubble);
        m_last_updated = bubble;
    }
}

void SelectionWheel::SetLabelCloseOffset(float labelMultiplier, float closeY) {
    const float radius = centerBubble ? centerBubble->GetIsolatedRadius() : 0;
    if (Engine::Image* label = SelectedLabel.get()) {
        Engine::Transform* t = label->transform();
        const Engine::Vector3 p = t->localPosition();
        // The label hangs below the centre by a multiple of its radius: a radius of 30 and a
        // multiplier of 2 give y = -60. Without a centre bubble the radius is 0 and so is y.
        t->SetLocalPosition(Engine::Vector3(p.x, -(radius * labelMultiplier), p.z));
    }
    if (BubbleNode2* close = closeBubble.get()) close->SetIsolatedPos(Engine::Vector2(0, closeY));
}

Engine::Coroutine SelectionWheel::CreateGrid(GridParams params) {
    // The ring starts to close here but is not awaited, so it goes away while the grid is being
    // built.
    if (params.CloseTier) CloseTier();
    if (m_grid) {
        // An old grid gets one step of time to go before its successor is made.
        DestroyGridNow();
        co_await Engine::WaitForSeconds(kStep_s);
    }
    NodeUI* ui = nodeUI.get();
    Grid* g = ui ? ui->CreateGrid("SelectionGrid") : nullptr;
    if (!g) co_return;
    m_grid = g;
    // The grid starts above the centre by twice its whole radius plus the fixed offset; a radius
    // of 30.7 gives 60 + kGridOffset.
    const float a = centerBubble ? 2.0f * std::floor(centerBubble->GetIsolatedRadius()) + kGridOffset : kGridOffset;
    const Engine::Vector3 base = ZorvikDynamicReality::isAR() ? Engine::Vector3::zero : transform()->position();
    tempBasePos = base + Engine::Vector3(0, a, 0);
    // The parameters move into the wheel before Build reads them, so they outlast this coroutine.
    m_gridParams = std::make_shared<GridParams>(std::move(params));
    Engine::Ref<SelectionWheel> self(this);
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    g->Build<Cell>(
        m_gridParams->Options, m_gridParams->NumColumns, m_gridParams->NumRows, kCellWidth, kCellHeight, kCellGap,
        [](const Cell& cell, BubbleNode2*) {
            if (cell && cell->OnSelected) cell->OnSelected();
        },
        Engine::Vector2(base.x, base.y + a),
        [self, magic](const Cell& cell, BubbleNode2* node) {
            if (!node) return;
            // An empty option hides its node but the node keeps its place in the grid, so the
            // cells after it do not move up.
            if (!cell) {
                node->gameObject()->SetActive(false);
                return;
            }
            node->SetIcon(cell->Icon);
            if (self && !magic) self->ShareLabelWith(node);
            if (self) node->SetIconBG(self->BackgroundColor);
            node->selectedGrowFactor = 0.1f;
            node->selectedZShift = 5;
            Size(node->icon.get(), 50, 50);
            Engine::Ref<BubbleNode2> me(node);
            const std::string label = cell->Label;
            node->OnFocus = [self, me, label] {
                if (self) self->UpdateLabel(me.get(), label);
            };
        });
    // Hidden nodes of empty options are passed over. Each remaining cell gets a task of its own,
    // so they need not wait for one another.
    for (BubbleNode2* cell : g->GetNodes())
        if (cell && cell->gameObject()->activeSelf() && g->IndexOf(cell) >= 0) StartCoroutine(DecorateNode(cell));
    co_return;
}

Engine::Coroutine SelectionWheel::DecorateNode(Engine::Ref<BubbleNode2> cell) {
    BubbleNode2* node = cell.get();
    if (!node) co_return;
    const Engine::Sprite* icon = node->icon ? node->icon->sprite.get() : nullptr;
    // An icon narrower than 2 units gets the single frame: 100 pixels at 100 per unit is 1 and
    // narrow, 256 is 2.56 and wide. A cell without an icon counts as wide.
    const bool narrow = icon && icon->rect().width / icon->pixelsPerUnit() < 2.0f;
    const float d = 2.0f * node->GetIsolatedRadius();
    // A wide cell takes two diameters plus 2. With a radius of 25, d is 50 and the width 102.
    const float width = narrow ? d : 2.0f * d + 2.0f;
    const auto frame = narrow ? GridOptionFrameSingle : GridOptionFrameDouble;
    const Engine::Vector2 iconSize = narrow ? Engine::Vector2(50, 50) : Engine::Vector2(30, 15);
    const float inset = narrow ? 8.0f : 1.5f;
    if (Bubble2* shape = node->bubble.get()) {
        if (shape->image) shape->image->sprite = frame;
        shape->solidParent = shape->solidChild = shape->cutoutParent = shape->cutoutChild = frame;
        shape->UpdateBubble();
    }
    node->SetIconBGCorners(Engine::Vector2(inset, inset));
    Engine::Vector2 at = node->GetIsolatedPos();
    // The centre moves right by half of the added width, so the left edge stays in its column:
    // (102 - 50) / 2 = 26 in the same example.
    if (!narrow) at.x += (width - d) / 2.0f;
    node->MoveIsolatedTo(at);
    co_await Engine::NextFrame();
    // The cell may have been destroyed during the frame's wait, so the ref is tested again and the
    // old pointer is not used after it.
    if (!cell) co_return;
    cell->ResizeIsolatedTo(Engine::Vector2(width, d));
    Size(cell->icon.get(), iconSize.x, iconSize.y);
}

void SelectionWheel::DestroyGridNow() {
    if (Grid* g = m_grid.get()) g->DestroyGrid();
    // The handle is dropped at once, so m_grid no longer points to a grid that is on its way out.
    m_grid = {};
}

void SelectionWheel::CloseTier() { StartCoroutine(DoCloseTier()); }

Engine::Coroutine SelectionWheel::DoCloseTier() {
    if (Tiers.empty()) co_return;
    // The ring is taken off the list only once all of it has gone.
    const std::size_t index = Tiers.size() - 1;
    // The refs are copied out because Tiers can change during the waits below.
    std::vector<Engine::Ref<BubbleNode2>> bubbles;
    for (Segment& s : Tiers[index]) bubbles.push_back(s.bubble);
    for (auto& b : bubbles) {
        if (BubbleNode2* bubble = b.get()) {
            // The action goes first, so a bubble that is disappearing can no longer be chosen.
            bubble->SetAction(nullptr);
            bubble->OnBecomeDestroyed();
        }
        co_await Engine::WaitForSeconds(kStep_s);
    }
    // The index is checked again, since another closing may have shortened the list during the
    // waits.
    if (index < Tiers.size()) Tiers.erase(Tiers.begin() + static_cast<std::ptrdiff_t>(index));
}

// A wheel still opening may be closed too; the request then waits in ClosingTask. While one
// request is queued others are dropped, so the first one's destroy flag holds. The owner's onClose
// is called by the close bubble, not from here.
void SelectionWheel::Close(bool destroy) {
    if (wheelState != State::Opened && wheelState != State::Opening) return;
    if (!gameObject()->activeInHierarchy() || m_closeQueued) return;
    m_closeQueued = true;
    StartCoroutine(ClosingTask(destroy));
}

// A missing node UI or container counts as empty, so that ClosingTask does not wait for it
// forever.
bool SelectionWheel::ContainerEmpty() const {
    const NodeUI* ui = nodeUI.get();
    if (!ui || !ui->nodes) return true;
    return ui->nodes->transform()->childCount() == 0;
}

Engine::Coroutine SelectionWheel::ClosingTask(bool destroy) {
    while (wheelState != State::Opened) co_await Engine::NextFrame();
    wheelState = State::Closing;
    // The flag can go now because the Closing state itself makes Close return early.
    m_closeQueued = false;
    if (m_grid) {
        DestroyGridNow();
        co_await Engine::WaitForSeconds(kStep_s);
    }
    while (!Tiers.empty()) {
        // Each ring is awaited before the next begins, so they vanish one after another from the
        // outermost inwards.
        auto ring = DoCloseTier();
        co_await std::move(ring);
    }
    Tiers.clear();
    for (auto* held : {&centerBubble, &closeBubble}) {
        if (BubbleNode2* b = held->get()) {
            b->SetAction(nullptr);
            b->OnBecomeDestroyed();
        }
        *held = {};
    }
    m_last_updated = {};
    while (!ContainerEmpty()) co_await Engine::NextFrame();
    // Closed is set only when the container has no children left, so a waiting OpeningTask starts
    // with an empty wheel. There is no wait between this and the switch-off below, so that task
    // can switch the node UI on only afterwards.
    wheelState = State::Closed;
    if (destroy)
        Engine::Object::Destroy(gameObject());
    else if (NodeUI* ui = nodeUI.get())
        ui->gameObject()->SetActive(false);
}

// The segment actions are dropped with the wheel, so a bubble that outlives it does not call an
// option's callback.
void SelectionWheel::OnDestroy() {
    for (Tier& tier : Tiers)
        for (Segment& s : tier)
            if (BubbleNode2* b = s.bubble.get()) b->action = nullptr;
}

}  // namespace Zorvik
