#pragma once
// The sound toolkit's components, for the features layer's component list.

#include "audio/AudioAnchor.h"
#include "audio/AudioBus.h"
#include "audio/IncidentalSequencer.h"
#include "audio/KineticSequencer.h"
#include "audio/LinearAudioSequence.h"
#include "audio/RandomisedAudioSequence.h"
#include "audio/StandardAudioSequencer.h"
#include "experiences/AnimationSync.h"

#define ZORVIK_AUDIO_TOOLS_COMPONENTS(X)                   \
    X(Zorvik::AnimationSync)                               \
    X(Zorvik::ZorvikAudioTools::AudioAnchor)               \
    X(Zorvik::ZorvikAudioTools::AudioBus)                  \
    X(Zorvik::ZorvikAudioTools::IncidentalSequencer)       \
    X(Zorvik::ZorvikAudioTools::KineticSequencer)          \
    X(Zorvik::ZorvikAudioTools::LinearAudioSequence)       \
    X(Zorvik::ZorvikAudioTools::RandomisedAudioSequence)   \
    X(Zorvik::ZorvikAudioTools::StandardAudioSequencer)
