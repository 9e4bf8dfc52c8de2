/*
 * Declares data-only components and the enums their settings use. The components add no methods to
 * BaseComponent, so the members exist to receive values loaded from a scene.
 */
#pragma once
// Placeholders of an earlier spatial-audio kit: scenes still carry them, so
// they load with their settings and do nothing.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
// A declaration is enough for the reference below and keeps the audio header out of files that
// include this one.
class AudioSource;
}

namespace Zorvik {

// The written-out numbers and the fixed 32-bit type keep a stored number tied to its entry even if
// the entries are reordered.
enum class Stub_TBEAttenMode : std::int32_t { Logarithmic = 0, Linear = 1, Custom = 2, Engine = 3 };
enum class Stub_TBEPannerType : std::int32_t { HRTF = 0, APPROXIMATE = 1, STEREO = 2 };
// The numbers have gaps: 2 is absent and 7 is followed by 100. Do not count through them or use
// them as array indices.
enum class Stub_TBEChannel : std::int32_t {
    Left = 0,
    Right = 1,
    Center = 3,
    LeftSurround = 4,
    RightSurround = 5,
    RearSurround = 6,
    Sub = 7,
    StereoMixdown = 100,
};

class Stub_TBE_Initialise : public BaseComponent {
public:
    Stub_TBEPannerType eGlobalSourcePanner_ = Stub_TBEPannerType::HRTF;
    Stub_TBEPannerType eGlobalRoomPanner_ = Stub_TBEPannerType::HRTF;
};

class Stub_TBE_InitialiseRoomModelling : public BaseComponent {};

// Numbers start at 0, flags at false and enums at their zero entry, so a setting that a scene
// leaves out has a defined value.
class Stub_TBE_SourceControl : public BaseComponent {
public:
    Stub_TBEAttenMode eAttenMode_ = Stub_TBEAttenMode::Logarithmic;
    Stub_TBEPannerType eSourcePanner_ = Stub_TBEPannerType::HRTF;
    Stub_TBEPannerType eRoomPanner_ = Stub_TBEPannerType::HRTF;
    Stub_TBEChannel eInputChannel_ = Stub_TBEChannel::Left;
    bool bUseGlobalSourcePanner_ = false;
    bool bUseGlobalRoomPanner_ = false;
    float fMinimumDistance_ = 0;
    float fMaximumDistance_ = 0;
    float fFactor_ = 0;
    float fDopplerIntensity_ = 0;
    float customRolloffGain_ = 0;
    float EngineDopplerVal = 0;
    bool setDopBool = false;
    std::int32_t roomObjectId_ = 0;
    std::int32_t autoRoomId_ = 0;
    bool bMaxMute_ = false;
    bool bDoppler_ = false;
    bool bRoom_ = false;
    bool bRoomAutoDetect_ = false;
    bool bSpatialize_ = false;
    Engine::Ref<Engine::GameObject> erRoomObject_;
    Engine::Ref<Engine::AudioSource> Source_;
    Engine::Vector3 Position_{};
};

}  // namespace Zorvik
