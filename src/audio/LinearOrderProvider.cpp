/*
 * Hands out sets one per call, with currentIndex holding the next position.
 */
#include "audio/LinearOrderProvider.h"

namespace Zorvik::ZorvikAudioTools {

std::shared_ptr<AudioSet> LinearOrderProvider::GetNextAudioSet() {
    if (AudioSets.empty()) return nullptr;
    // Wraps on the call after the last set: with 3 sets, index 3 becomes 0. It also covers a list
    // that shrank.
    if (currentIndex >= static_cast<int>(AudioSets.size()) || currentIndex < 0) currentIndex = 0;
    return AudioSets[static_cast<std::size_t>(currentIndex++)];
}

}  // namespace Zorvik::ZorvikAudioTools
