/*
 * Turns looks and taps on a gem into finds, starts the gem's actions and records the progress in
 * the profile. Input callbacks only change the look state and the tap count; Update compares them
 * with the thresholds each frame and calls CompleteHiddenGem, which resets them and goes on to
 * CheckVictory. Gems of a group see each other's finds only through the profile's completion
 * flags, so all of them must build the same keys.
 */
#include "experiences/gems/HiddenGem.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "facts/MenuSources.h"
#include "facts/PlacesSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "ui/input/InteractionController.h"

using Zorvik::HiddenGem;
ZORVIK_REGISTER_COMPONENT(HiddenGem, "Zorvik.HiddenGem", Engine::Field("victoryCondition", &HiddenGem::victoryCondition),
                          Engine::Field("groupIndex", &HiddenGem::groupIndex),
                          Engine::Field("orderInGroup", &HiddenGem::orderInGroup),
                          Engine::Field("interactionCondition", &HiddenGem::interactionCondition),
                          Engine::Field("requiredClicks", &HiddenGem::requiredClicks),
                          Engine::Field("requiredLookAt", &HiddenGem::requiredLookAt),
                          Engine::Field("internalActions", &HiddenGem::internalActions),
                          Engine::Field("externalActions", &HiddenGem::externalActions),
                          Engine::Field("colliderType", &HiddenGem::colliderType), Engine::Field("Name", &HiddenGem::Name));

namespace Zorvik {

namespace {

Profile* TheProfile() {
    if (!Profile::exists()) {
        Engine::Debug::LogWarning("HiddenGem: no profile to record the find in");
        return nullptr;
    }
    return Profile::instance();
}

}  // namespace

std::string HiddenGem::completedSingle() const { return "HGS_" + gameObject()->name(); }

std::string HiddenGem::completedGroup(const std::string& suffix) const {
    const Group* g = MyGroup();
    return g ? "HGG_" + g->Title + "_" + suffix : std::string();
}

std::string HiddenGem::completedOrderedGroup(const std::string& suffix) const {
    const Group* g = MyGroup();
    if (!g) return {};
    // Members by their own place in the group, so that every gem of the group
    // writes and reads the same key for a member; the group's completion at
    // the last place, where its last member completes it.
    int position = suffix == GROUP_COMPLETE ? static_cast<int>(g->MemberOrder.size()) - 1 : PositionOf(*g, suffix);
    // Reached for a name outside MemberOrder, or for an empty list, where 0 - 1 gives -1.
    if (position < 0) position = orderInGroup;
    // With title T and members A, B, C, member B gives "HGOG_T_1_B" and the completion
    // "HGOG_T_2_ALL".
    return "HGOG_" + g->Title + "_" + std::to_string(position) + "_" + suffix;
}

int HiddenGem::PositionOf(const Group& group, const std::string& name) {
    for (std::size_t i = 0; i < group.MemberOrder.size(); ++i)
        if (group.MemberOrder[i] == name) return static_cast<int>(i);
    return -1;
}

// The pointer aims into groups, so it holds only until that vector is changed; before Start has
// filled it, every index is out of range.
const HiddenGem::Group* HiddenGem::MyGroup() const {
    if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
        Engine::Debug::LogError("HiddenGem: group " + std::to_string(groupIndex) + " of " + QualifiedName() +
                                " is not in " + JSON_PATH);
        return nullptr;
    }
    return &groups[static_cast<std::size_t>(groupIndex)];
}

std::vector<HiddenGem::Group> HiddenGem::JSONToGroups() {
    const auto text = Engine::Resources::Load<Engine::TextAsset>(JSON_PATH);
    if (!text) {
        Engine::Debug::LogError(std::string("HiddenGem: no resource ") + JSON_PATH);
        return {};
    }
    return JSONToGroups(text->text());
}

// All or nothing: one bad entry discards the whole list. Skipping just that entry would shift the
// later ones, and groupIndex, being a place in the array, would then pick the wrong group.
std::vector<HiddenGem::Group> HiddenGem::JSONToGroups(const std::string& text) {
    std::vector<Group> out;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_array()) throw std::invalid_argument("not an array");
        if (j.size() > kMaxGroups) throw std::invalid_argument("too many groups");
        for (const auto& e : j) {
            Group g;
            g.Title = e.at("Title").get<std::string>();
            g.Ordered = e.at("Ordered").get<bool>();
            const auto& members = e.at("MemberOrder");
            if (!members.is_array() || members.size() > kMaxMembers) throw std::invalid_argument("bad MemberOrder");
            for (const auto& m : members) g.MemberOrder.push_back(m.get<std::string>());
            out.push_back(std::move(g));
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("HiddenGem: ") + JSON_PATH + " is malformed: " + e.what());
        return {};
    }
    return out;
}

void HiddenGem::Start() {
    // Tried once: with no controller at this moment, the gem is not registered later by this
    // class.
    if (InteractionController::exists()) InteractionController::instance()->RegisterObject(gameObject(), this);
    groups = JSONToGroups();
}

void HiddenGem::Update() {
    // Adds frame time while the look lasts. With requiredLookAt 1.0 and frames of 0.25 s, the
    // fourth frame reaches exactly 1.0, which is not greater, so the fifth completes the gem.
    if (lookingAt) lookingDuration += Engine::Time::deltaTime();
    // Each kind completes by its own measure: a look gem never by its (unused)
    // tap count, a tap gem never by a look.
    const bool found = interactionCondition == InteractionConditions::LookAt ? lookingDuration > requiredLookAt
                                                                               : clickCount >= requiredClicks;
    if (found) CompleteHiddenGem();
}

void HiddenGem::OnEnter() {
    if (interactionCondition == InteractionConditions::LookAt) lookingAt = true;
}

// Looking away drops the time gathered, so short looks do not add up; the tap count is kept.
void HiddenGem::OnExit() {
    lookingDuration = 0;
    lookingAt = false;
}

void HiddenGem::OnTap() {
    if (interactionCondition == InteractionConditions::Click) ++clickCount;
}

void HiddenGem::Host(Engine::Coroutine task) {
    if (MenuSources::exists())
        PlacesSources::RunOnMenu(std::move(task));
    else
        StartCoroutine(std::move(task));
}

void HiddenGem::CompleteHiddenGem() {
    // Once per finding: the next one needs a new look or new taps.
    clickCount = 0;
    lookingDuration = 0;
    lookingAt = false;
    // The task gets its own copy of the actions and is not waited for, so CheckVictory may start
    // external actions while internal ones are still in their delays.
    Host(HiddenGemActions::RunInternal(internalActions));
    CheckVictory();
}

void HiddenGem::CheckVictory() {
    switch (victoryCondition) {
        case VictoryCondition::SingleObjectInteracted:
            // Without a profile the flag is skipped but the external actions still start; the
            // group cases stop in that event.
            if (Profile* p = TheProfile()) p->SetCompleted(completedSingle());
            StartExternalActions(ExternalActionTriggered::AfterObject);
            break;
        case VictoryCondition::GroupObjectInteracted: HandleGroupVictory(false, true); break;
        case VictoryCondition::GroupObjectInteractedOrdered: {
            const Group* g = MyGroup();
            if (!g) return;
            bool marked = orderInGroup == 0;
            // The index read below is orderInGroup - 1, hence <= rather than <. For members A, B,
            // C a gem with orderInGroup 1 needs A's flag at position 0; out of turn, marked stays
            // false.
            if (!marked && orderInGroup > 0 && static_cast<std::size_t>(orderInGroup) <= g->MemberOrder.size()) {
                Profile* p = TheProfile();
                marked = p && p->HasCompleted(
                                  completedOrderedGroup(g->MemberOrder[static_cast<std::size_t>(orderInGroup - 1)]));
            }
            HandleGroupVictory(true, marked);
            break;
        }
    }
}

void HiddenGem::HandleGroupVictory(bool ordered, bool marked) {
    const Group* g = MyGroup();
    Profile* p = TheProfile();
    if (!g || !p) return;
    const auto key = [&](const std::string& suffix) {
        return ordered ? completedOrderedGroup(suffix) : completedGroup(suffix);
    };
    // A finished group ends here, before any flag is written. Its member flags are gone by then,
    // so without this test the group could be collected and rewarded again.
    if (p->HasCompleted(key(GROUP_COMPLETE))) return;
    if (marked) {
        // Keyed by the object's name, not the Name field, so that name must match its MemberOrder
        // entry for the check below to see the find.
        p->SetCompleted(key(gameObject()->name()));
        StartExternalActions(ExternalActionTriggered::AfterObject);
    }
    for (const std::string& member : g->MemberOrder)
        if (!p->HasCompleted(key(member))) return;
    p->SetCompleted(key(GROUP_COMPLETE));
    StartExternalActions(ExternalActionTriggered::AfterGroup);
    // The completion flag now stands for the whole group, so the member flags are no longer
    // needed.
    for (const std::string& member : g->MemberOrder) p->RemoveCompleted(key(member));
}

void HiddenGem::StartExternalActions(ExternalActionTriggered trigger) {
    Host(HiddenGemActions::RunExternal(externalActions, trigger));
}

}  // namespace Zorvik
