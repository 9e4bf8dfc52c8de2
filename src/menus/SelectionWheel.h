#pragma once
// The radial wheel the mini menu opens in the scene: a round centre bubble
// (a person's picture or the user's own), a small close button under it, a
// ring of wedge-shaped option segments round the centre and, instead of a
// ring, an optional grid of options above the centre. Options share one
// label that follows focus.
//
// The wheel lives on the root of the selection wheel template and is reused
// from one opening to the next: Closed -> (OpenAt) Opening -> Opened ->
// (Close) Closing -> Closed. An open asked while the wheel is not closed
// waits in its opening task until the wheel has closed; a second open asked
// while one waits is dropped. A close asked while opening waits until the
// opening has finished; a close asked while closing is ignored. Segments fly
// out from the centre when opening and vanish one by one, kStep_s apart,
// when closing.
//
// Rings: n options take 8 segments of a circle below 8 options, 16 below 16,
// 24 below 24; from 24 on the step is 0 and the segments lie on one another
// without wheel sprites. The first segment sits at -0.5 * n * step + 22.5
// degrees clockwise from straight up. Only the drawn wedge of a segment
// takes pointer rays.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class CanvasGroup;
class Image;
class RichTextLabel;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class MagicWindowSwitch;
class NodeUI;

class SelectionWheel : public BaseComponent {
public:
    enum class State : int { Closed = 0, Opened = 1, Closing = 2, Opening = 3 };
    enum class SegmentSize : int { None = 0, Small = 8, Medium = 16, Large = 24 };

    struct Option {
        std::string Label;
        std::shared_ptr<Engine::Sprite> Icon;
        std::function<void()> OnSelected;
    };
    // A grid's options, column by column; an empty entry is an empty cell.
    struct GridParams {
        std::vector<std::optional<Option>> Options;
        int NumColumns = 0;
        int NumRows = 0;
        bool CloseTier = false;
    };
    // One segment of a ring: its option, its bubble and where it sits.
    struct Segment {
        Option option;
        Engine::Ref<BubbleNode2> bubble;
        float angle_deg = 0;
        Engine::Vector2 position;
    };
    using Tier = std::vector<Segment>;

    // The pace of the staged animations: one segment, one grid step.
    static constexpr double kStep_s = 0.1;
    static constexpr float kMagicWindowScale = 2.3f;
    // A ring segment's shape.
    static constexpr float kSegmentSide = 25;
    // Grid cells.
    static constexpr int kCellWidth = 22;
    static constexpr int kCellHeight = 22;
    static constexpr int kCellGap = 2;
    static constexpr float kGridOffset = 22;

    // --- template data ---
    std::shared_ptr<Engine::Sprite> CenterWheelBubble;
    std::shared_ptr<Engine::Sprite> CenterWheelCenter;
    std::shared_ptr<Engine::Sprite> GridOptionFrameSingle;
    std::shared_ptr<Engine::Sprite> GridOptionFrameDouble;
    Engine::Color BackgroundColor{0.35f, 0.35f, 0.38f, 1};
    Engine::Ref<Engine::Image> SelectedLabel;
    Engine::Ref<Engine::RichTextLabel> SelectedLabelText;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<Engine::CanvasGroup> Canvas;
    Engine::Ref<MagicWindowSwitch> magicWindowSwitch;
    float TIER_OFFSET = 30;

    // --- run-time state ---
    Engine::Ref<BubbleNode2> centerBubble;
    Engine::Ref<BubbleNode2> closeBubble;
    Engine::Ref<Engine::GameObject> mesh;
    Engine::Vector3 tempBasePos;
    std::vector<Tier> Tiers;
    Engine::Ref<Grid> m_grid;
    State wheelState = State::Closed;
    Engine::CoroutineHandle openingTask;
    Engine::Ref<BubbleNode2> m_last_updated;
    std::function<void()> onClose;

    // Instantiates the wheel template at the position with the view scales
    // 2.3 (magic window) and stereoSize; closeAction runs when the user
    // presses the close button. None without the template.
    static SelectionWheel* Create(const Engine::Vector3& position, float stereoSize, std::function<void()> closeAction);
    static SegmentSize GetSegmentSize(int options);
    // Whole degrees between segments of a ring of that size (0 for None).
    static int StepOf(SegmentSize size);

    void OpenAt(const Engine::Vector3& position, std::optional<std::vector<Option>> tier,
                std::optional<GridParams> grid, std::optional<std::string> personAccountID);
    void Close(bool destroy);
    bool IsSelectable() const;
    void SetIsSelectable(bool selectable);
    void SetLabelCloseOffset(float labelMultiplier, float closeY);
    // Starts closing the top ring.
    void CloseTier();
    Grid* grid() const { return m_grid.get(); }

    void OnDestroy() override;

    static void RegisterFields(Engine::ComponentFields<SelectionWheel>& f);

private:
    Engine::Coroutine OpeningTask(Engine::Vector3 position, std::optional<std::vector<Option>> tier,
                                  std::optional<GridParams> grid, std::optional<std::string> person);
    Engine::Coroutine ClosingTask(bool destroy);
    Engine::Coroutine DoCloseTier();
    Engine::Coroutine CreateGrid(GridParams grid);
    Engine::Coroutine DecorateNode(Engine::Ref<BubbleNode2> cell);
    void CreateCenter(const std::optional<std::string>& person);
    void CreateClose();
    void CreateTier(const std::vector<Option>& options);
    BubbleNode2* CreateSegment(float angle_deg, SegmentSize size, const Option& option, Tier& tier);
    void UpdateLabel(BubbleNode2* bubble, const std::string& label);
    void ShareLabelWith(BubbleNode2* bubble);
    void DestroyGridNow();
    bool ContainerEmpty() const;

    bool m_closeQueued = false;
    std::shared_ptr<GridParams> m_gridParams;
};

}  // namespace Zorvik
