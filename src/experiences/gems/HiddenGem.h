#pragma once
// A hidden gem: an object the user finds by looking at it long enough or by
// tapping it often enough. Finding it plays its reaction in the scene (on
// the system menu, so the reaction outlives the gem's object) and records
// the find as completion flags in the profile:
//
//   "HGS_<object name>"                 a single gem
//   "HGG_<group title>_<member name>"   a member of an unordered group, until
//   "HGG_<group title>_ALL"             every member was found
//   "HGOG_<title>_<position>_<member>"  a member of an ordered group found in
//                                       order, <position> its place in the
//                                       group's "MemberOrder", until
//   "HGOG_<title>_<last position>_ALL"  every member was found in order
//
// Groups come from the text resource "hiddengems.json": an array of
// {"Title": string, "Ordered": bool, "MemberOrder": [names]}; a gem's
// groupIndex is its group's place in the array.
//
// A gem completes once per finding: the look time and the tap count start
// again from zero when it completes, and looking must start anew.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "experiences/gems/HiddenGemActions.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "ui/input/InteractionObject.h"

namespace Zorvik {

class HiddenGem : public BaseComponent, public InteractionObject {
public:
    enum class VictoryCondition : std::int32_t {
        SingleObjectInteracted = 0,
        GroupObjectInteracted = 1,
        GroupObjectInteractedOrdered = 2
    };
    enum class InteractionConditions : std::int32_t { LookAt = 0, Click = 1 };
    enum class ColliderType : std::int32_t { Box = 0, Sphere = 1, Mesh = 2 };
    using InternalActions = HiddenGemActions::InternalActions;
    using ExternalActions = HiddenGemActions::ExternalActions;
    using ExternalActionTriggered = HiddenGemActions::ExternalActionTriggered;
    using InternalAction = HiddenGemActions::InternalAction;
    using ExternalAction = HiddenGemActions::ExternalAction;

    struct Group {
        std::string Title;
        bool Ordered = false;
        std::vector<std::string> MemberOrder;
    };

    static constexpr const char* JSON_PATH = "hiddengems.json";
    static constexpr const char* GROUP_COMPLETE = "ALL";
    // Caps what a malformed or hostile groups file can make a gem hold.
    static constexpr std::size_t kMaxGroups = 1024;
    static constexpr std::size_t kMaxMembers = 256;

    // --- Scene data ---
    VictoryCondition victoryCondition = VictoryCondition::SingleObjectInteracted;
    int groupIndex = 0;
    int orderInGroup = 0;
    InteractionConditions interactionCondition = InteractionConditions::LookAt;
    int requiredClicks = 1;
    float requiredLookAt = 1.0f;
    std::vector<InternalAction> internalActions;
    std::vector<ExternalAction> externalActions;
    ColliderType colliderType = ColliderType::Box;
    std::string Name;

    // --- Run time ---
    bool lookingAt = false;
    float lookingDuration = 0;
    int clickCount = 0;
    std::vector<Group> groups;

    std::string completedSingle() const;
    std::string completedGroup(const std::string& suffix) const;
    // The ordered key of a member name (its position in the group) or of
    // GROUP_COMPLETE (the last position).
    std::string completedOrderedGroup(const std::string& suffix) const;

    // The groups of the resource, in order; none (and a log line) when the
    // resource is missing or malformed.
    static std::vector<Group> JSONToGroups();
    static std::vector<Group> JSONToGroups(const std::string& text);

    void CompleteHiddenGem();
    void CheckVictory();
    // marked: this member counts as found.
    void HandleGroupVictory(bool ordered, bool marked);

    void Start() override;
    void Update() override;

    void OnEnter() override;
    void OnExit() override;
    void OnCancel() override {}
    void OnTap() override;
    void OnBack() override {}

private:
    // The gem's group, or null after logging why there is none.
    const Group* MyGroup() const;
    // Where a member name stands in the group; -1 when it is not a member.
    static int PositionOf(const Group& group, const std::string& name);
    void StartExternalActions(ExternalActionTriggered trigger);
    // Runs on the system menu's component when there is one, else on this.
    void Host(Engine::Coroutine task);
};

}  // namespace Zorvik
