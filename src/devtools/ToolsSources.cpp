/*
 * Fills five tables of callables through which lower floors reach classes they don't include. Each
 * function builds a local Calls value, assigns one lambda per entry and hands the finished table
 * to the matching Install. The lambdas that reach a menu, tool or scene object look it up when
 * they are called, so the tables can be installed before such objects exist. Where an object may
 * be absent, the lambda tests for it and does nothing, or answers false, null or an empty Ref.
 */
#include "devtools/ToolsSources.h"

#include <memory>
#include <string>
#include <string_view>

#include "ar/ARAdjustmentMenu.h"
#include "ar/ARDebugMenu.h"
#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "ar/drop/ARDropPreviewer.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "devtools/AvatarPopulateUtility.h"
#include "devtools/DebugLogger.h"
#include "devtools/PlotOnMe.h"
#include "devtools/ProfilerLite.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "devtools/StudioTools.h"
#include "experiences/AnimationSync.h"
#include "experiences/AssetReferenceStub.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneDefinition.h"
#include "facts/ARSources.h"
#include "facts/AvatarEditorSources.h"
#include "facts/BodySources.h"
#include "facts/DevToolSources.h"
#include "facts/SoundSources.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/GuidData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/CanvasGroup.h"
#include "recording/OrbiqAutoLoader.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/NodeUI.h"
#include "voice/DetectHeadphones.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"

namespace Zorvik {

// Entries left unassigned here would stay at whatever the Calls type gives them, so a new entry in
// that type needs its lambda here too.
void InstallAvatarEditorSources() {
    AvatarEditorSources::Calls editor;
    editor.exists = [] { return AvatarCustomizationMenu2::exists(); };
    editor.editingAvatar = [] { return AvatarCustomizationMenu2::IsEditingAvatar(); };
    // Stays null if the template isn't found, the instantiation gives nothing or the new object
    // holds no menu, and the caller then gets an empty Ref.
    editor.open = [] {
        AvatarCustomizationMenu2* menu = nullptr;
        if (auto tmpl = NodeUI::GlobalTemplate("AvatarCustomisationMenu2Template"))
            if (Engine::GameObject* go = Engine::Instantiate(tmpl)) menu = go->GetComponentInChildren<AvatarCustomizationMenu2>();
        // Handed out as the base Component, so the caller needs no knowledge of the editor's type.
        return Engine::Ref<Engine::Component>(menu);
    };
    editor.showBroadcast = [](const std::string& text) {
        // False tells the caller that no editor was there to take the text.
        if (!AvatarCustomizationMenu2::exists()) return false;
        AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::instance();
        // Copied into the button's callback below, which runs long after this call has returned
        // and so can't use its locals by reference.
        Engine::Ref<Engine::CanvasGroup> group = menu->m_on_avatar_canvas_group;
        auto params = DialogBoxParams(text).WithButtons(DialogButtons::skip).WithButtonAction(
            DialogButtons::skip, [group](DialogButtons) {
                // Tested again at the press, since the group may have been missing from the start.
                if (!group) return;
                group->alpha = 1.0f;
                group->blocksRaycasts = true;
            });
        // The menu refuses a second box while one is up; that one keeps the
        // fade and restores it when skipped.
        if (!menu->box() && group) {
            // Dims the canvas to a third and lets touches pass through it while the box is up; the
            // skip button sets both back. This is decided before the coroutine starts, while box()
            // still tells only of an earlier box.
            group->alpha = 0.33f;
            group->blocksRaycasts = false;
        }
        // The box runs as a coroutine on the menu itself, so its life is tied to the menu and not
        // to the caller.
        menu->StartCoroutine(menu->showMessageBox(std::move(params)));
        // Means that a menu was there, not that the box was shown: a box already up still gives
        // true.
        return true;
    };
    AvatarEditorSources::Install(editor);
}

void InstallARSources() {
    // The lower floor keeps its own copy of the name because it can't include ARSupport. Comparing
    // through string_view checks the characters, not the pointers, and a mismatch stops the build.
    static_assert(ARSources::kStartupMenuResource == std::string_view(ARSupport::kStartupMenuResource));
    ARSources::Calls ar;
    ar.startupOpen = [] { return ARStartup::Open(); };
    ar.startupFinished = [] { return ARStartup::Finished(); };
    ar.setStartupTutorials = [](bool display) { ARStartup::SetDisplayTutorials(display); };
    ar.dismissStartupUI = [](ARStartup& startup, bool destroyPlaneUI) { startup.makeUIADistantMemory(destroyPlaneUI); };
    // Without an AR support object the request is dropped, not remembered for later.
    ar.showPlanes = [](bool show) {
        if (ARSupport::exists()) ARSupport::instance()->showARPlanes(show);
    };
    ar.adjustmentOpen = [] { return ARAdjustmentMenu::Open(); };
    ar.showAudioDebug = [] { ARDebugMenu::Show(); };
    // Same check for the compatibility text, which both floors also spell out.
    static_assert(ARSources::kDropDefaultCompatibility == std::string_view(ARDropPreviewer::kDefaultCompatibility));
    ar.dropMenuOpen = [] { return ARRecordingDebugMenu::IsOpen(); };
    // Needs both an open menu instance and its previewer; if either is null the session is not
    // passed on.
    ar.dropPreviewSession = [](SessionGUID* session, const std::string& compatibility) {
        ARRecordingDebugMenu* menu = ARRecordingDebugMenu::Instance();
        if (ARDropPreviewer* preview = menu ? menu->Previewer() : nullptr)
            preview->setPlaybackSessionInfo(session, compatibility);
    };
    // Forwards the offsets and the span unchanged; any range checking is left to the menu's
    // parser.
    ar.dropReadRecording = [](const Wire::RelayRecord::ReplayHeader& header, std::span<const std::uint8_t> data,
                              std::int64_t packetsAt, std::int64_t packetsEnd) {
        return ARRecordingDebugMenu::processARRecForNetInfoAndAvatarSpec(header, data, packetsAt, packetsEnd);
    };
    ar.dropAvatarReady = [] { return ARRecordingDebugMenu::AvatarReady(); };
    ARSources::Install(ar);
}

void InstallDevToolSources() {
    DevToolSources::Calls tools;
    tools.addStudioItems = [](OptionsMenu& menu) { StudioTools::AddOptionsItems(menu); };
    // The request has no effect unless the utility is present, and the caller isn't told.
    tools.populateTestAvatars = [] {
        if (AvatarPopulateUtility::exists()) AvatarPopulateUtility::instance()->RunDefaultScript();
    };
    tools.deleteTestAvatars = [] {
        if (AvatarPopulateUtility::exists()) AvatarPopulateUtility::instance()->DeleteRandomAvatars();
    };
    // A static query, so it needs no check for an instance.
    tools.runningBenchmark = [] { return ProfilerLite::IsRunningBenchmark(); };
    tools.startDebugLog = [] {
        if (DebugLogger::exists()) DebugLogger::instance()->StartSending();
    };
    DevToolSources::Install(tools);
}

// Gathers answers from the editor, the AR recording menu, the relay recording, the performance
// monitor and the experience loader in one table, so the avatar and voice code depends on none of
// them directly.
void InstallBodySources() {
    BodySources::Calls body;
    body.editorExists = [] { return AvatarCustomizationMenu2::exists(); };
    body.editingAvatar = [] { return AvatarCustomizationMenu2::IsEditingAvatar(); };
    body.arRecordingMenuOpen = [] { return ARRecordingDebugMenu::IsOpen(); };
    body.arRecordedAvatarStream = [] { return ARRecordingDebugMenu::PreviewerRecordedAvatarStream(); };
    body.arPreviewSessionGUID = [] { return ARRecordingDebugMenu::PreviewSessionGUID(); };
    body.arPreviewCompatibility = [] { return ARRecordingDebugMenu::PreviewCompatibility(); };
    body.addRecordableStream = [](const GuidData& stream) { RelayRecord::AddRecordableStream(stream); };
    body.playingRecording = [] { return RelayRecord::IsPlayingRecording(); };
    body.playbackClientVersion = [] { return RelayRecord::CurrentPlaybackClientVersion(); };
    body.notifyStartWork = [] { RuntimePerformanceMonitor::notifyStartWorkIfPresent(); };
    body.yieldForTargetFrametime = [] { return RuntimePerformanceMonitor::yieldForTargetFrametimeIfPresent(); };
    // The order matters: instance() is only dereferenced once exists() has answered true. No
    // loader counts as not loading.
    body.experienceLoaderLoading = [] { return ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading; };
    body.readAssetStub = [](const std::shared_ptr<Engine::Template>& stub) { return AssetReferenceStub::ReadFrom(stub); };
    BodySources::Install(body);
}

void InstallSoundSources() {
    SoundSources::Calls sound;
    // Wraps the instance without a check, so callers must test the Ref before passing it to
    // loadHasFinished, which takes a reference.
    sound.subSceneLoader = [] { return Engine::Ref<MultiSceneLite>(MultiSceneLite::instance()); };
    sound.loadHasFinished = [](const MultiSceneLite& loader) { return loader.LoadHasFinished; };
    // Searched by object name on each call, so a scene change is picked up; the result is an empty
    // Ref when either the object or its component is missing.
    sound.sceneDefinition = [] {
        Engine::GameObject* data = Engine::GameObject::Find(SceneDefinition::kSceneObjectName);
        return Engine::Ref<SceneDefinition>(data ? data->GetComponentInChildren<SceneDefinition>(true) : nullptr);
    };
    sound.sceneCentre = [](const SceneDefinition& definition) { return definition.centreOfScene.get(); };
    sound.voiceHandle = [](NetVoiceReceive* receiver) { return Engine::Ref<NetVoiceReceive>(receiver); };
    sound.voiceObject = [](NetVoiceReceive& receiver) { return receiver.gameObject(); };
    sound.fadeVoice = [](NetVoiceReceive& receiver, float volume) { receiver.FadeVolume(volume); };
    sound.updateVoiceVolume = [](NetVoiceReceive& receiver) { receiver.UpdateAudioSourceVolume(); };
    // Looks for the transmitter afresh each time and caches nothing; null when there is none.
    sound.transmitterObject = []() -> Engine::GameObject* {
        auto* transmitter = Engine::Object::FindObjectOfType<NetVoiceTransmit>();
        return transmitter ? transmitter->gameObject() : nullptr;
    };
    // Empty Ref when the object has no animation sync; helicopterOnHeliPad takes a reference, so
    // it must not be called then.
    sound.animationSyncOn = [](Engine::GameObject& object) {
        return Engine::Ref<AnimationSync>(object.GetComponent<AnimationSync>());
    };
    sound.helicopterOnHeliPad = [](AnimationSync& sync) { return sync.IsHelicopterOnHeliPad(); };
    // True only while the cast plays, isn't being skipped, has its first destination loaded and
    // isn't loading another from the cast. For example, a playing cast with loadingFromCast set
    // gives false.
    sound.castHoldsSound = [] {
        if (!OrbiqAutoLoader::exists()) return false;
        const OrbiqAutoLoader* cast = OrbiqAutoLoader::instance();
        return cast->isPlaying && !cast->skipping && cast->firstCastDestinationLoaded && !cast->loadingFromCast;
    };
    sound.prepareHeadphones = [] { DetectHeadphones::Class(); };
    // The result has to be tested before the three calls below, which take the surface by
    // reference.
    sound.findPlot = [] { return PlotOnMe::Find(); };
    sound.plotSize = [](const PlotOnMe& paper) { return paper.paperSize; };
    sound.clearPlot = [](PlotOnMe& paper) { paper.Clear(); };
    sound.plot = [](PlotOnMe& paper, int x, int y, float r, float g, float b, float a) { paper.Plot(x, y, r, g, b, a); };
    SoundSources::Install(sound);
}

}  // namespace Zorvik
