#pragma once
// Saves the reverb filter on its object under a name into a snapshot asset
// and applies a saved set again; an authoring aid that editing tools drive.

#include <memory>
#include <string>
#include <vector>

#include "audio/ReverbSnapshotAsset.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class ReverbSnapshots : public BaseComponent {
public:
    std::shared_ptr<ReverbSnapshotAsset> myControllerScript;
    std::string m_nameToCallList;
    // Mirrors of the filter, in its order, as last saved.
    float dryLevel = 0, room = 0, roomHF = 0, roomLF = 0, decayTime = 0, decayHFRatio = 0, reflectionsLevel = 0,
          reflectionsDelay = 0, ReverbLevel = 0, reverbDelay = 0, HFReference = 0, LFReference = 0, diffusion = 0,
          density = 0;

    void MakeEnum();
    static ReverbSnapshotAsset::Selection CreateEnumFromArrays(const std::vector<std::string>& names);
    void SaveReverbSnapshot(const std::string& name, bool overwriting);
    void SetUpNewEntry(const std::string& listName);
    void SetReverbSnapshot();
    void DeleteReverbSnapshot(const std::string& name);
};

}  // namespace Zorvik
