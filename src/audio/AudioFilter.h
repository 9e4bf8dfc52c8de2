#pragma once
// A filter of a bus: puts an engine filter effect on every source of the
// bus's sets and keeps its parameters, optionally read from curves over
// the play position.

#include <string>

#include "audio/AbstractRestorableScriptableObject.h"
#include "audio/IAudioFilter.h"

namespace Zorvik::ZorvikAudioTools {

class AudioFilter : public AbstractRestorableScriptableObject, public IAudioFilter {
public:
    bool Enabled = true;
    bool UseCurve = false;

    virtual bool Curvable() const = 0;
    // Only the curvable kinds read curves; the others refuse.
    virtual void ReadFromCurve() = 0;

protected:
    explicit AudioFilter(std::string name) : AbstractRestorableScriptableObject(std::move(name)) {}
};

}  // namespace Zorvik::ZorvikAudioTools
