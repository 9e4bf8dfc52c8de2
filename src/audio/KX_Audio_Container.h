#pragma once
// A scene sound container: a weighted list of clips played on alternating
// pairs of players, with random pitch and volume per play, optional
// cross-fades, no-repeat rules and modes for playlists, random picks, blends,
// triggered plays and sounds that wander. Works in the engine's fixed steps.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClips.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioClip;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class KX_Audio_Player;

class KX_Audio_Container : public BaseComponent {
public:
    PlayType playType = PlayType::PlayList;
    std::vector<AudioClips> playList;
    std::vector<Engine::Ref<KX_Audio_Player>> audioSources;
    std::vector<Engine::Ref<KX_Audio_Player>> audioSources2;
    float scale = 1.0594631f;
    float semitoneScaler = 1;
    float masterPitch = 1;
    float delayBeforeStart = 0;
    float delayBeforeStartNegRange = 0;
    float delayBeforeStartPosRange = 0;
    int loopListIndex = 0;
    bool fadeMix = false;
    float fadeMixTime = 0;
    float fadeMixNeg = 0;
    float fadeMixPos = 0;
    int dontRepeatForX = 1;
    bool resetRepeat = false;
    bool playTimed = false;
    float playTime = 0;
    Engine::Vector2 playTimeModifier;
    Engine::Ref<Engine::GameObject> attachSoundToThis;
    Engine::Ref<Engine::GameObject> attachSoundToThis2;
    std::string attachSoundToObjectName;
    std::string attachSoundToObjectName2;
    float loopTime = 0;
    float delayTime = 0;
    Engine::Vector3 moveRangeLow;
    Engine::Vector3 moveRangeHigh;
    bool onlyPlayOnMove = false;
    bool TestItNow = false;

    // State.
    Engine::Ref<KX_Audio_Player> audioSource;
    Engine::Ref<KX_Audio_Player> audioSource2;
    int audioSourceIndex = 0;
    std::vector<float> time;  // two slots per player: seconds left of the clip started on it
    std::vector<int> audioIndices;  // the weighted pick table
    int numWeights = 0;
    std::array<int, 5> lastPlays{-1, -1, -1, -1, -1};  // newest first
    int nonRepeatCount = 0;
    int currentIndex = -1;
    bool hasParent = false;
    int findcount = 5;
    float oldfadetime = 0;
    bool haveWarned = false;
    float loopTimeTmp = 0;
    float delayTimeTmp = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // One play.
    void PlayIt();
    void SetOffsetStartTime(float seconds);

    // Whether the start ran to its end (players and a positive weight).
    bool started() const { return m_started; }

private:
    bool FindAttach(Engine::Ref<Engine::GameObject>& object, const std::string& name);
    int Pick();
    bool InRecent(int entry) const;

    bool m_started = false;
    std::vector<std::shared_ptr<Engine::AudioClip>> m_loaded;
};

}  // namespace Zorvik
