#pragma once
// Base of every seekable sound sequence: what synchronised scene animation
// drives (trigger, seek and fades).

#include <string>

#include "audio/AbstractRestorableBehaviour.h"

namespace Zorvik::ZorvikAudioTools {

class ISeekable {
public:
    virtual ~ISeekable() = default;
    virtual void SeekToPlayPoint(float startTime) = 0;
};

class ITriggerable {
public:
    virtual ~ITriggerable() = default;
    virtual void TriggerSequence(bool disablePlayOnAwake) = 0;
};

class AbstractSeekableSequence : public AbstractRestorableBehaviour, public ISeekable, public ITriggerable {
public:
    virtual std::string GetAudioObjectName() const = 0;
    void SeekToPlayPoint(float startTime) override = 0;
    void TriggerSequence(bool disablePlayOnAwake) override = 0;
    virtual void FadeOut(float fadeTime, bool shouldStop) = 0;
    virtual void FadeIn(float fadeTime) = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
