#pragma once
// The audio assets scenes refer to by resource path, read from ".asset" files:
// a JSON object whose "type" names the asset, the rest its data.
//
//   {"type": "Zorvik.ZorvikMixerAsset",
//    "asItems": [{"name": "Rain", "volume": 0.5, "volumeRollOff": [[0, 1], [1, 0]], ...}]}
//   {"type": "Zorvik.ZorvikMixerBusSnapshotAsset",
//    "busItems": [{"name": "SFX", "sliderValue": 80, "isMuted": false, "isSoloed": false,
//                  "busColourVal": [1, 0, 0, 1]}]}
//   {"type": "Zorvik.ReverbSnapshotAsset", "m_reverbPresets": ["Hall"],
//    "preset": [{"name": "Hall", "m_storedPresetValues": [-150, ...]}]}
//
// An item's keys are its settings' names (AudioSourceItemSettings.inc); an
// absent key keeps the item's default. A file with a value of the wrong kind
// is refused as a whole: an error line with the file and the reason, and no
// asset.

namespace Zorvik {

// Once, at start-up, with the components.
void RegisterAudioAssetKinds();

}  // namespace Zorvik
