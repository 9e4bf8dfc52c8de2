#pragma once
// The sound measures (session/AudioMeasure.h) under the tests' names.

#include "session/AudioMeasure.h"

namespace ZorvikTest {

using ZorvikLoopback::Channel;
using ZorvikLoopback::DecayTime60;
using ZorvikLoopback::kSilence_dB;
using ZorvikLoopback::Peak;
using ZorvikLoopback::PeakDbfs;
using ZorvikLoopback::RmsDbfs;
using ZorvikLoopback::StrongestFrequency;
using ZorvikLoopback::ToneLevelDbfs;
using ZorvikLoopback::ToneWindow;
using ZorvikLoopback::TonePerWindow;

}  // namespace ZorvikTest
