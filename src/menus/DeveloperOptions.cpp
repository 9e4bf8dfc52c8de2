/*
 * Adds debugging items to the options menu and carries out what they do. AddItems fills the main
 * level; some items act at once, while the audio, gain and avatar items open a level of their own.
 * Those three levels start in BeginDebugLevel, which sets the back action and yields the centre
 * bubble, then add their items and lay them out round that centre. The class holds no state of its
 * own: it reads and writes the stored preference, the gain in DetectedDevice and the menu's list
 * of collected AnimationSyncs.
 */
#include "menus/DeveloperOptions.h"

#include <cstdio>

#include "experiences/AnimationSync.h"
#include "facts/ARSources.h"
#include "facts/DevToolSources.h"
#include "foundation/DetectedDevice.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "menus/OptionsMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "recording/OrbiqAutoLoader.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

void Colour(BubbleNode2* b, const char* name) {
    // Callers may pass no bubble, and a colour name that isn't found leaves the present background
    // as it is.
    if (!b) return;
    if (auto colour = NodeUI::GlobalColour(name)) b->SetIconBG(*colour);
}

void CloseMenu() {
    if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
}

// The gain as the engine prints a float: the shortest of up to seven digits.
std::string GainText(float gain) {
    char text[32];
    // Seven significant digits hide the float's rounding error: 1.1f widened to double is about
    // 1.10000002, which prints as "1.1".
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(gain));
    return text;
}

// A developer level's first steps: back to the main level, op (or the
// options menu's own bubble) as the centre.
BubbleNode2* BeginDebugLevel(OptionsMenu& menu, BubbleNode2* op) {
    // The back action runs after this function has returned, so it holds a Ref and tests it
    // instead of keeping the plain reference.
    Engine::Ref<OptionsMenu> self(&menu);
    // Set before the bubble UI is checked, so the back action is in place even when nullptr is
    // returned below.
    OptionsMenu::SetBack([self](BubbleNode2*) {
        if (self) self->BackToOptions();
    });
    if (!menu.Bubbles()) return nullptr;
    // BeginLevel may yield no centre; the menu's own bubble then takes its place. Callers still
    // have to test the result for null.
    BubbleNode2* centre = menu.BeginLevel(op);
    return centre ? centre : menu.OptionsBubble(false);
}

}  // namespace

std::string DeveloperOptions::SessionInfoWartsLabel(bool on) {
    return std::string("Session Info Warts: ") + (on ? "On" : "Off");
}

std::string DeveloperOptions::GainLabel() { return "Gain: " + GainText(DetectedDevice::micGain()); }

void DeveloperOptions::AddItems(OptionsMenu& menu) {
    Engine::Ref<OptionsMenu> self(&menu);
    // Read once to give the new bubble its first colour and label; later presses repaint it in
    // ToggleSessionInfoWarts.
    const bool warts = DBPrefs::GetBool(kSessionInfoWartsKey, false);
    menu.AddItem("Session Info Warts", SessionInfoWartsLabel(warts), "OnlineIcon",
                 warts ? "OnlineColorOn" : "UniversalColorOff", [](BubbleNode2* b) { ToggleSessionInfoWarts(b); });
    menu.AddItem("Buffering Logs", "Buffering Logs", "IconBuildNo", "BgColAccount",
                 [](BubbleNode2*) { ToggleBufferingLogs(); });
    menu.AddItem("DebugAudio", "Debug Audio", "IconAudio", "BgColAvatar", [self](BubbleNode2* b) {
        if (self) ShowAudioDebug(*self, b);
    });
    menu.AddItem("DebugMicGain", "Debug Mic Gain", "IconAudio", "BgColAudio", [self](BubbleNode2* b) {
        if (self) ShowGainDebug(*self, b);
    });
    // Decided while the level is being built, so the item reflects the AR state at that moment.
    if (ZorvikDynamicReality::isAR())
        menu.AddItem("ARAudioDebug", "AR Audio Debug", "IconAudio", "BgColAudio",
                     [](BubbleNode2*) { ARSources::ShowAudioDebug(); });
    menu.AddItem("Clear Orbiq Prefs", "Clear Orbiq Pref", "IconDiscard", "BgColLeave",
                 [](BubbleNode2*) { OrbiqAutoLoader::ClearPlayerPrefsKey(); });
    menu.AddItem("Avatar Utility", "Avatar Utility", "IconAvatar", "BgColAvatar", [self](BubbleNode2* b) {
        if (self) ShowAvatarDebug(*self, b);
    });
}

void DeveloperOptions::ToggleSessionInfoWarts(BubbleNode2* bubble) {
    // Flips the stored value, not what the bubble shows. A missing key counts as false, so the
    // first press stores true.
    const bool on = !DBPrefs::GetBool(kSessionInfoWartsKey, false);
    DBPrefs::SetBool(kSessionInfoWartsKey, on);
    // The preference is already saved here, so a call without a bubble still toggles it.
    if (!bubble) return;
    Colour(bubble, on ? "OnlineColorOn" : "UniversalColorOff");
    bubble->SetLabelText(SessionInfoWartsLabel(on));
}

void DeveloperOptions::ToggleBufferingLogs() {
    if (auto* player = Engine::Object::FindObjectOfType<ZorvikVimeoVideoPlayer>())
        player->showDebugBufferingLogs = !player->showDebugBufferingLogs;
}

void DeveloperOptions::ShowAudioDebug(OptionsMenu& menu, BubbleNode2* op) {
    BubbleNode2* centre = BeginDebugLevel(menu, op);
    if (!centre) return;
    // The list lives on the menu because the item actions carry just an index into it, which
    // DoAudioDebug resolves later. Clearing it first keeps entries of an earlier visit from
    // shifting those indices.
    menu.animsSyncs.clear();
    for (AnimationSync* sync : Engine::Object::FindObjectsOfType<AnimationSync>())
        menu.animsSyncs.emplace_back(sync);
    if (menu.animsSyncs.empty()) return;
    Engine::Ref<OptionsMenu> self(&menu);
    for (int i = 0; i < static_cast<int>(menu.animsSyncs.size()); ++i) {
        AnimationSync* sync = menu.animsSyncs[static_cast<std::size_t>(i)].get();
        menu.AddItem("Audio", "Trigger " + sync->gameObject()->name(), "IconAudio", "BgColAvatar",
                     [self, i](BubbleNode2*) {
                         if (self) DoAudioDebug(*self, i);
                     });
    }
    centre->LayoutChildren(OptionsMenu::kChildrenAngleRange);
}

void DeveloperOptions::DoAudioDebug(OptionsMenu& menu, int i) {
    // Clears the flag on the collected syncs before setting the chosen one. With three live
    // entries and i = 1 the flags end as false, true, false; an index out of range leaves them
    // cleared. Entries may have gone since they were collected, hence the null tests.
    for (auto& sync : menu.animsSyncs)
        if (sync) sync->runInsideEnvironment = false;
    if (i >= 0 && i < static_cast<int>(menu.animsSyncs.size()))
        if (AnimationSync* chosen = menu.animsSyncs[static_cast<std::size_t>(i)].get()) chosen->runInsideEnvironment = true;
    CloseMenu();
}

void DeveloperOptions::ShowGainDebug(OptionsMenu& menu, BubbleNode2* op) {
    BubbleNode2* centre = BeginDebugLevel(menu, op);
    if (!centre) return;
    // Captures nothing, so it can be copied into the toggle's action below and used after this
    // function returns. Green means the override is on, red that it is off.
    const auto followOverride = [](BubbleNode2* b) {
        if (b) b->SetIconBG(DetectedDevice::micGainOverride() ? Engine::Color::green : Engine::Color::red);
    };
    // Made without colour or action, since both depend on the override: followOverride paints the
    // bubble and SetAction supplies the action.
    BubbleNode2* toggle = menu.AddItem("Toggle Gain Override", GainLabel(), "IconAudio", nullptr, {});
    if (!toggle) return;
    followOverride(toggle);
    // The two step items show the new gain on the toggle bubble, not on themselves, so they need a
    // handle to it.
    Engine::Ref<BubbleNode2> toggleRef(toggle);
    toggle->SetAction([followOverride](BubbleNode2* b) {
        DetectedDevice::ToggleMicGainOveride();
        followOverride(b);
        if (b) b->SetLabelText(GainLabel());
    });
    for (const auto& item : {std::pair<const char*, float>{"Mic Gain Up", kGainStep}, {"Mic Gain Down", -kGainStep}}) {
        // Copied out of the pair because the action runs long after the loop's temporary list is
        // gone.
        const float step = item.second;
        menu.AddItem(item.first, step > 0 ? "+0.1" : "-0.1", "IconAudio", "BgColAudio", [toggleRef, step](BubbleNode2*) {
            // Steps from the stored override value, so an override value of 1 goes to 1.1 or 0.9.
            // The label is read afresh from micGain() afterwards.
            DetectedDevice::SetMicGainOverride(DetectedDevice::micGainOverrideValue() + step);
            if (toggleRef) toggleRef->SetLabelText(GainLabel());
        });
    }
    centre->LayoutChildren(OptionsMenu::kChildrenAngleRange);
}

void DeveloperOptions::ShowAvatarDebug(OptionsMenu& menu, BubbleNode2* op) {
    BubbleNode2* centre = BeginDebugLevel(menu, op);
    if (!centre) return;
    menu.AddItem("Add Avatars", "Add Avatars", "IconInvite", "BgColAvatar", [](BubbleNode2*) { DoPopulateAvatars(); });
    menu.AddItem("Delete Avatars", "Delete Avatars", "IconKick", "BgColAvatar", [](BubbleNode2*) { DoDeleteAvatars(); });
    centre->LayoutChildren(OptionsMenu::kChildrenAngleRange);
}

void DeveloperOptions::DoPopulateAvatars() {
    DevToolSources::PopulateTestAvatars();
    CloseMenu();
}

void DeveloperOptions::DoDeleteAvatars() {
    DevToolSources::DeleteTestAvatars();
    CloseMenu();
}

}  // namespace Zorvik
