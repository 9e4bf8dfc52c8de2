/*
 * Moves reverb settings between the filter on this object and the shared snapshot asset. Saving
 * lists the name and copies the filter's parameters into the asset; applying takes the name chosen
 * in the asset's enumTest and writes the stored values back to the filter. MakeEnum must have run
 * before a snapshot can be applied, unless enumTest was filled elsewhere. Without an asset these
 * steps do nothing to the filter.
 */
#include "audio/ReverbSnapshots.h"

#include <algorithm>
#include <array>

#include "platform/audio/AudioReverbFilter.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ReverbSnapshots, "Zorvik.ReverbSnapshots",
                          Engine::Field("myControllerScript", &Zorvik::ReverbSnapshots::myControllerScript),
                          Engine::Field("m_nameToCallList", &Zorvik::ReverbSnapshots::m_nameToCallList));

namespace Zorvik {

// The selection is a copy of the names at this moment and starts again at 0; names saved later
// show up after the next call.
void ReverbSnapshots::MakeEnum() {
    if (myControllerScript) myControllerScript->enumTest = CreateEnumFromArrays(myControllerScript->m_reverbPresets);
}

// Names {"Hall", "Cave"} give "None" = 0, "Hall" = 1 and "Cave" = 2.
ReverbSnapshotAsset::Selection ReverbSnapshots::CreateEnumFromArrays(const std::vector<std::string>& names) {
    ReverbSnapshotAsset::Selection selection;
    selection.names.push_back("None");
    selection.names.insert(selection.names.end(), names.begin(), names.end());
    return selection;
}

void ReverbSnapshots::SaveReverbSnapshot(const std::string& name, bool) {
    // "None" is the fixed first choice of the selection, so it is refused as a snapshot name.
    if (name == "None") {
        Engine::Debug::Log("I'm not saving None.");
        return;
    }
    if (!myControllerScript) return;
    myControllerScript->m_reverbPresets.push_back(name);
    SetUpNewEntry(name);
}

void ReverbSnapshots::SetUpNewEntry(const std::string& listName) {
    Engine::Debug::LogError("Setting up new entry for ... : " + listName);
    auto* verb = gameObject()->GetComponent<Engine::AudioReverbFilter>();
    if (!verb || !myControllerScript) return;
    // Slot i must be the member for filter parameter i, as the loop copies by position.
    const std::array<float*, 14> mirrors{&dryLevel,    &room,           &roomHF,      &roomLF,      &decayTime,
                                         &decayHFRatio, &reflectionsLevel, &reflectionsDelay, &ReverbLevel,
                                         &reverbDelay, &HFReference,    &LFReference, &diffusion,   &density};
    const Engine::ReverbParameters params = verb->parameters();
    std::vector<float> values;
    for (std::size_t i = 0; i < mirrors.size(); ++i) {
        *mirrors[i] = params[i];
        values.push_back(params[i]);
    }
    myControllerScript->SetListInAsset(listName, std::move(values));
}

void ReverbSnapshots::SetReverbSnapshot() {
    Engine::Debug::LogError("Setting SnapShot");
    if (!myControllerScript || !myControllerScript->enumTest) return;
    const ReverbSnapshotAsset::Selection& selection = *myControllerScript->enumTest;
    // The value is a plain int that can be set freely; this check keeps Name() from throwing on a
    // bad index.
    if (selection.value < 0 || static_cast<std::size_t>(selection.value) >= selection.names.size()) return;
    const ReverbSnapshotAsset::ZorvikReverbPresets* entry = myControllerScript->GetReverbPreset(selection.Name());
    auto* verb = gameObject()->GetComponent<Engine::AudioReverbFilter>();
    if (!entry || !verb) return;
    // The preset is chosen before the values are written, so that choosing it cannot replace them.
    verb->SetReverbPreset(Engine::AudioReverbPreset::User);
    for (std::size_t i = 0; i < 14; ++i) {
        // A list of ten values sets parameters 0 to 9, then stops; 10 to 13 are not written.
        if (i >= entry->m_storedPresetValues.size()) {
            Engine::Debug::LogError("Reverb snapshot '" + entry->name + "' holds too few values");
            return;
        }
        verb->SetParameter(static_cast<int>(i), entry->m_storedPresetValues[i]);
    }
}

// Removes the first matching name from the list and leaves the stored values alone. An unknown
// name changes nothing.
void ReverbSnapshots::DeleteReverbSnapshot(const std::string& name) {
    if (!myControllerScript) return;
    auto& names = myControllerScript->m_reverbPresets;
    if (auto it = std::find(names.begin(), names.end(), name); it != names.end()) names.erase(it);
}

}  // namespace Zorvik
