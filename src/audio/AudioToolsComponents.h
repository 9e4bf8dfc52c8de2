/*
 * Gathers the toolkit's component headers and lists their classes in one X-macro, which expands
 * the caller's one-argument macro once per class.
 */
#pragma once
// The sound toolkit's components, for the toolkit's component list.

#include "audio/AnimationDelegate.h"
#include "audio/AnimationEventSequencer.h"
#include "audio/AudioAnchor.h"
#include "audio/AudioBus.h"
#include "audio/AudioChecker.h"
#include "audio/AudioDipper.h"
#include "audio/IncidentalSequencer.h"
#include "audio/KineticSequencer.h"
#include "audio/LinearAudioSequence.h"
#include "audio/RandomisedAudioSequence.h"
#include "audio/SFX_Reference.h"
#include "audio/SoundIDPlayed.h"
#include "audio/StandardAudioSequencer.h"

// No separator stands between entries, so X must bring its own semicolon, comma or operator: with
// X(T) defined as +1, the list adds up to 13. The names are fully qualified, so it can be expanded
// in any namespace. A new entry needs its header included above, and a backslash on every line but
// the last.
#define ZORVIK_AUDIO_TOOLS_COMPONENTS(X)                   \
    X(Zorvik::AnimationDelegate)                           \
    X(Zorvik::AudioChecker)                                \
    X(Zorvik::AudioDipper)                                 \
    X(Zorvik::SFX_Reference)                               \
    X(Zorvik::SoundIDPlayed)                               \
    X(Zorvik::ZorvikAudioTools::AnimationEventSequencer)   \
    X(Zorvik::ZorvikAudioTools::AudioAnchor)               \
    X(Zorvik::ZorvikAudioTools::AudioBus)                  \
    X(Zorvik::ZorvikAudioTools::IncidentalSequencer)       \
    X(Zorvik::ZorvikAudioTools::KineticSequencer)          \
    X(Zorvik::ZorvikAudioTools::LinearAudioSequence)       \
    X(Zorvik::ZorvikAudioTools::RandomisedAudioSequence)   \
    X(Zorvik::ZorvikAudioTools::StandardAudioSequencer)
