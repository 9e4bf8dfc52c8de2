/*
 * Draws the next set from a pool of indices that leaves out the set given last. The first call
 * builds that pool, and later calls swap one index in place.
 */
#include "audio/RandomOrderProvider.h"

#include "platform/math/Random.h"

namespace Zorvik::ZorvikAudioTools {

std::shared_ptr<AudioSet> RandomOrderProvider::GetNextAudioSet() {
    const int n = static_cast<int>(AudioSets.size());
    if (n == 0) return nullptr;
    if (currentSourceIndex < 0) {
        const int a = Engine::Random::Range(0, n);
        AvailableIndices.clear();
        for (int i = 0; i < n; ++i)
            if (i != a) AvailableIndices.push_back(i);
        currentSourceIndex = a;
        return AudioSets[static_cast<std::size_t>(a)];
    }
    // One set leaves no other to pick: it answers again.
    if (AvailableIndices.empty()) return AudioSets[static_cast<std::size_t>(currentSourceIndex)];
    const int p = Engine::Random::Range(0, static_cast<int>(AvailableIndices.size()));
    const int a = AvailableIndices[static_cast<std::size_t>(p)];
    // The previous index takes the drawn slot, so the pool keeps n - 1 entries: with three sets, 1
    // current and pool {0, 2}, drawing 0 leaves pool {1, 2}.
    AvailableIndices[static_cast<std::size_t>(p)] = currentSourceIndex;
    currentSourceIndex = a;
    return AudioSets[static_cast<std::size_t>(a)];
}

}  // namespace Zorvik::ZorvikAudioTools
