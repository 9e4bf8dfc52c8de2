/*
 * Plays clips from a weighted list on alternating players. Start prepares the pick table and sets
 * m_started only at its end; until then FixedUpdate and PlayIt do nothing. FixedUpdate counts down
 * the seconds left in time and, in the list, random and blend modes, calls PlayIt when the slot of
 * the current audioSourceIndex is nearly or fully spent. PlayIt flips that index, asks Pick for an
 * entry, sets up the players and refills the slot. In the trigger modes the timers start nothing,
 * so PlayIt has to be called from outside or through TestItNow.
 */
#include "audio/KX_Audio_Container.h"

#include <algorithm>
#include <cmath>

#include "audio/KX_Audio_Player.h"
#include "foundation/DelayStartExt.h"
#include "foundation/StrongRandom.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Random.h"

using Zorvik::KX_Audio_Container;

ZORVIK_REGISTER_COMPONENT(
    Zorvik::KX_Audio_Container, "Zorvik.KX_Audio_Container", Engine::Field("playType", &KX_Audio_Container::playType),
    Engine::Field("playList", &KX_Audio_Container::playList),
    Engine::Field("audioSources", &KX_Audio_Container::audioSources),
    Engine::Field("audioSources2", &KX_Audio_Container::audioSources2),
    Engine::Field("scale", &KX_Audio_Container::scale), Engine::Field("semitoneScaler", &KX_Audio_Container::semitoneScaler),
    Engine::Field("masterPitch", &KX_Audio_Container::masterPitch),
    Engine::Field("delayBeforeStart", &KX_Audio_Container::delayBeforeStart),
    Engine::Field("delayBeforeStartNegRange", &KX_Audio_Container::delayBeforeStartNegRange),
    Engine::Field("delayBeforeStartPosRange", &KX_Audio_Container::delayBeforeStartPosRange),
    Engine::Field("loopListIndex", &KX_Audio_Container::loopListIndex),
    Engine::Field("fadeMix", &KX_Audio_Container::fadeMix), Engine::Field("fadeMixTime", &KX_Audio_Container::fadeMixTime),
    Engine::Field("fadeMixNeg", &KX_Audio_Container::fadeMixNeg), Engine::Field("fadeMixPos", &KX_Audio_Container::fadeMixPos),
    Engine::Field("dontRepeatForX", &KX_Audio_Container::dontRepeatForX),
    Engine::Field("resetRepeat", &KX_Audio_Container::resetRepeat),
    Engine::Field("playTimed", &KX_Audio_Container::playTimed), Engine::Field("playTime", &KX_Audio_Container::playTime),
    Engine::Field("playTimeModifier", &KX_Audio_Container::playTimeModifier),
    Engine::Field("attachSoundToThis", &KX_Audio_Container::attachSoundToThis),
    Engine::Field("attachSoundToThis2", &KX_Audio_Container::attachSoundToThis2),
    Engine::Field("attachSoundToObjectName", &KX_Audio_Container::attachSoundToObjectName),
    Engine::Field("attachSoundToObjectName2", &KX_Audio_Container::attachSoundToObjectName2),
    Engine::Field("loopTime", &KX_Audio_Container::loopTime), Engine::Field("delayTime", &KX_Audio_Container::delayTime),
    Engine::Field("moveRangeLow", &KX_Audio_Container::moveRangeLow),
    Engine::Field("moveRangeHigh", &KX_Audio_Container::moveRangeHigh),
    Engine::Field("onlyPlayOnMove", &KX_Audio_Container::onlyPlayOnMove),
    Engine::Field("TestItNow", &KX_Audio_Container::TestItNow));

namespace Zorvik {

namespace {
// Links neighbours as cross-fade partners, 0 with 1 and 2 with 3. With an odd count the last wraps
// to the first, so of three players number 2 gets 0, while 0 keeps 1; a single player gets itself.
void Pair(std::vector<Engine::Ref<KX_Audio_Player>>& players) {
    const std::size_t n = players.size();
    for (std::size_t i = 0; i < n; ++i)
        if (players[i]) players[i]->crossfade = players[(i ^ 1u) % n];
}

void PlaceAt(KX_Audio_Player* player, Engine::GameObject* at) {
    if (!player || !at) return;
    player->transform()->SetPositionAndRotation(at->transform()->position(), at->transform()->rotation());
}
}  // namespace

void KX_Audio_Container::Awake() {
    findcount = 5;
    DelayStartExt::DelayStartForSceneLoad(this);
}

void KX_Audio_Container::Start() {
    Engine::Transform* parent = transform()->parent();
    // A container directly under another container starts no list, random or blend plays by
    // itself; FixedUpdate stops at this flag.
    hasParent = parent && parent->GetComponent<KX_Audio_Container>() != nullptr;
    if (audioSources.empty()) return;
    // Two slots per player, since audioSourceIndex alternates between 0 and 1 even when there is
    // just one player, which then serves both slots.
    time.assign(audioSources.size() * 2, 0.0f);
    for (AudioClips& entry : playList)
        if (entry.time == 0 && entry.sound) entry.time = entry.sound->length();
    delayBeforeStart += Engine::Random::Range(delayBeforeStartNegRange, delayBeforeStartPosRange);
    Pair(audioSources);
    Pair(audioSources2);

    numWeights = 0;
    // Negative weights count as 0. A sum of 0 returns with m_started still false; otherwise the
    // walk below ends because the positive counts add up to exactly numWeights.
    for (const AudioClips& entry : playList) numWeights += std::max(entry.weight, 0);
    if (playList.empty() || numWeights <= 0) return;
    // Cyclic walk over the entries, one cell per step while counts last:
    // weights 2, 1, 3 make 0, 1, 2, 0, 2, 2.
    std::vector<int> left;
    for (const AudioClips& entry : playList) left.push_back(std::max(entry.weight, 0));
    audioIndices.clear();
    audioIndices.reserve(static_cast<std::size_t>(numWeights));
    for (std::size_t i = 0; static_cast<int>(audioIndices.size()) < numWeights; i = (i + 1) % playList.size()) {
        if (left[i] <= 0) continue;
        audioIndices.push_back(static_cast<int>(i));
        --left[i];
    }

    audioSource = audioSources.front();
    audioSource2 = audioSources2.empty() ? Engine::Ref<KX_Audio_Player>() : audioSources2.front();
    std::fill(time.begin(), time.end(), 0.0f);
    // The limit stays below the number of entries so that a pick can be left over, and at most 5
    // since lastPlays holds five: three entries and a setting of 4 give 2.
    dontRepeatForX = std::clamp(std::min(dontRepeatForX, static_cast<int>(playList.size()) - 1), 0, 5);
    lastPlays.fill(-1);
    nonRepeatCount = 0;
    currentIndex = -1;
    loopTimeTmp = loopTime;
    delayTimeTmp = delayTime;

    if (audioSource && audioSource->keepAlive) {
        if (Engine::AudioSource* src = audioSource->GetComponent<Engine::AudioSource>()) {
            // Keeps the source running on silence between clips.
            src->clip = nullptr;
            src->Play();
        }
    }
    for (const AudioClips& entry : playList) {
        if (!entry.sound || entry.sound->preloadAudioData) continue;
        entry.sound->LoadAudioData();
        m_loaded.push_back(entry.sound);
    }
    m_started = true;
}

void KX_Audio_Container::OnDestroy() {
    for (const auto& clip : m_loaded) clip->UnloadAudioData();
    m_loaded.clear();
}

void KX_Audio_Container::FixedUpdate() {
    const float step = static_cast<float>(Engine::Time::fixedDeltaTime());
    if (step > 1.0f || !m_started) return;
    if (TestItNow) {
        PlayIt();
        TestItNow = false;
    }
    // Testing for 0 or more matters: slots start at 0 and have to go below it, because without
    // fadeMix a slot only counts as spent when it is negative.
    for (float& left : time)
        if (left >= 0) left -= step;
    if (playType == PlayType::PlayOnTrigger || playType == PlayType::PlayRandomOnTrigger) return;

    if (playType == PlayType::PlayLoopedDelayMove) {
        // The two timers take turns: while delayTimeTmp runs this block starts nothing, then
        // loopTimeTmp gives a spell in which an idle player is started again. When that ends, the
        // container jumps to a random point in the move range and the delay begins anew. With
        // onlyPlayOnMove the block plays only right after the jump.
        if (delayTimeTmp > 0) {
            delayTimeTmp -= step;
            if (delayTimeTmp <= 0) loopTimeTmp = loopTime;
        } else {
            loopTimeTmp -= step;
            if (loopTimeTmp > 0) {
                if (!onlyPlayOnMove && audioSource && !audioSource->isPlaying) PlayIt();
            } else {
                delayTimeTmp = delayTime;
                transform()->SetPosition(Engine::Vector3(Engine::Random::Range(moveRangeLow.x, moveRangeHigh.x),
                                                         Engine::Random::Range(moveRangeLow.y, moveRangeHigh.y),
                                                         Engine::Random::Range(moveRangeLow.z, moveRangeHigh.z)));
                if (onlyPlayOnMove) PlayIt();
            }
        }
    }

    // This comes after the moving mode, which therefore does not wait for delayBeforeStart.
    if (delayBeforeStart > 0) {
        delayBeforeStart -= step;
        return;
    }
    if (hasParent) return;

    // With fadeMix the next play begins while the old one still has fadeMixTime left: a clip of 10
    // seconds and a fade of 2 start the next after about 8.
    const float threshold = fadeMix ? fadeMixTime : 0.0f;
    const auto slot = static_cast<std::size_t>(audioSourceIndex);
    if (slot >= time.size() || !(time[slot] < threshold)) return;
    if (playType == PlayType::PlayList || playType == PlayType::PlayRandom) {
        PlayIt();
    } else if (playType == PlayType::PlayBlend) {
        // PlayIt flips the lowest bit of the index, so s = 0 fills slots 1, 3, 5 and the next
        // round, with s = 1, slots 0, 2, 4. Afterwards the index must be set to s ^ 1, the first
        // slot filled, as the next check waits on that one.
        const int s = audioSourceIndex;
        for (std::size_t j = 0; j < playList.size() && 2 * j < audioSources.size(); ++j) {
            audioSourceIndex = s + 2 * static_cast<int>(j);
            PlayIt();
        }
        audioSourceIndex = s ^ 1;
    }
}

// Returns false while a named object is still missing, and PlayIt then gives up before it flips
// the index or picks a clip, so a due list entry is tried again on the next fixed step. Both
// attach targets share findcount: five misses are tolerated, the sixth logs an error and
// deactivates this game object.
bool KX_Audio_Container::FindAttach(Engine::Ref<Engine::GameObject>& object, const std::string& name) {
    if (object || name.empty()) return true;
    object = Engine::GameObject::Find(name);
    if (object) return true;
    if (findcount > 0) {
        --findcount;
        return false;
    }
    Engine::Debug::LogError(gameObject()->name() + " : " + name + " isn't found. DISABLING!");
    gameObject()->SetActive(false);
    return true;
}

bool KX_Audio_Container::InRecent(int entry) const {
    for (int i = 0; i < dontRepeatForX && i < static_cast<int>(lastPlays.size()); ++i)
        if (lastPlays[static_cast<std::size_t>(i)] == entry) return true;
    return false;
}

int KX_Audio_Container::Pick() {
    if (playType == PlayType::PlayList) {
        dontRepeatForX = 0;
        // Running off the end goes back to loopListIndex, so four entries with loopListIndex 1
        // play 0, 1, 2, 3, 1, 2, 3 and entry 0 is heard once.
        int b = currentIndex + 1;
        if (b >= static_cast<int>(playList.size())) b = loopListIndex;
        currentIndex = b;
        return b;
    }
    if (dontRepeatForX > 0) {
        // Redrawing until an entry outside the recent picks comes up never ends
        // when every entry of the table is among them.
        const bool eligible = std::any_of(audioIndices.begin(), audioIndices.end(),
                                          [this](int entry) { return !InRecent(entry); });
        if (!eligible) {
            Engine::Debug::LogWarning(gameObject()->name() + " : no clip outside the last " +
                                      std::to_string(dontRepeatForX) + " plays, picking from all of them");
            return audioIndices[static_cast<std::size_t>(Engine::Random::Range(0, numWeights))];
        }
    }
    for (;;) {
        const int b = audioIndices[static_cast<std::size_t>(Engine::Random::Range(0, numWeights))];
        if (dontRepeatForX == 0 || !InRecent(b)) return b;
    }
}

void KX_Audio_Container::PlayIt() {
    if (!m_started) return;
    const bool found1 = FindAttach(attachSoundToThis, attachSoundToObjectName);
    if (!found1) return;
    if (!FindAttach(attachSoundToThis2, attachSoundToObjectName2)) return;

    PlaceAt(audioSource.get(), attachSoundToThis.get());
    PlaceAt(audioSource2.get(), attachSoundToThis2.get());

    // Wipes the history at intervals, before the pick, so that a recent clip may return: with
    // dontRepeatForX 3 this happens on plays 3, 5 and 7, as the count restarts at 1.
    if (resetRepeat) {
        ++nonRepeatCount;
        if (nonRepeatCount >= dontRepeatForX) {
            nonRepeatCount = 1;
            for (int i = 0; i < dontRepeatForX && i < static_cast<int>(lastPlays.size()); ++i)
                lastPlays[static_cast<std::size_t>(i)] = -1;
        }
    }

    audioSourceIndex ^= 1;
    const auto index = static_cast<std::size_t>(audioSourceIndex);
    audioSource = audioSources[index % audioSources.size()];
    if (!audioSources2.empty()) audioSource2 = audioSources2[index % audioSources2.size()];
    for (KX_Audio_Player* p : {audioSource.get(), audioSource2.get()})
        if (p)
            if (auto* src = p->GetComponent<Engine::AudioSource>()) src->SetEnabled(true);

    int b = Pick();
    // Replaces the weighted pick by a draw over the whole list, so weights and the no-repeat rule
    // have no say in this mode.
    if (playType == PlayType::PlayRandomOnTrigger) b = StrongRandom::GetInt(static_cast<std::int32_t>(playList.size()));
    const AudioClips& entry = playList[static_cast<std::size_t>(b)];

    float length = entry.time;
    if (playTimed) {
        if (playTime < 0.5f) playTime = 0.5f;
        length = playTime + Engine::Random::Range(playTimeModifier.x, playTimeModifier.y);
    }
    const float offset = entry.pitch.pitch + Engine::Random::Range(entry.pitch.negRange, entry.pitch.posRange);
    const float vol = (entry.volume.volume + Engine::Random::Range(entry.volume.negRange, entry.volume.posRange)) / 100.0f;

    float fade1In = 0, fade1Out = 0, fade2 = 0;
    if (fadeMix) {
        const float f = fadeMixTime + Engine::Random::Range(fadeMixNeg, fadeMixPos);
        // The new clip fades in over the time the previous one was given to fade out, so both
        // sides of a cross-fade match; the first play gets a fade-in time of 0.
        fade1In = oldfadetime;
        fade1Out = f;
        oldfadetime = f;
        fade2 = f;
    }
    // With the default scale, the twelfth root of 2, and a semitoneScaler of 1, an offset of 12
    // doubles the pitch and -12 halves it.
    const float pitch = masterPitch * std::pow(scale, offset / semitoneScaler);

    if (KX_Audio_Player* p = audioSource.get()) {
        p->fadeInTime = fade1In;
        p->fadeOutTime = fade1Out;
        p->pitch = pitch;
        p->volume = vol;
        p->attachSoundToThis = attachSoundToThis;
        if (entry.sound) {
            p->PlayOneShot(entry.sound);
        } else if (!haveWarned) {
            haveWarned = true;
            Engine::Transform* parent = transform()->parent();
            Engine::Debug::LogError("Audioclip " + std::to_string(b) + " is null on " +
                                    (parent ? parent->gameObject()->name() : std::string()) + " -> " +
                                    gameObject()->name());
        }
    }
    if (KX_Audio_Player* p = audioSource2.get()) {
        p->fadeInTime = fade2;
        p->fadeOutTime = fade2;
        p->pitch = pitch;
        p->volume = vol;
        p->attachSoundToThis = attachSoundToThis2;
        p->PlayOneShot(entry.sound);
    }

    // Higher pitch shortens the play, so 10 seconds at pitch 2 occupy the slot for 5; at pitch 0
    // the plain length avoids a division by zero.
    time[index] = pitch != 0 ? length / pitch : length;
    currentIndex = b;
    std::copy_backward(lastPlays.begin(), lastPlays.end() - 1, lastPlays.end());
    lastPlays[0] = b;
}

void KX_Audio_Container::SetOffsetStartTime(float seconds) {
    const auto slot = static_cast<std::size_t>(audioSourceIndex);
    if (audioSourceIndex < 0 || slot >= time.size()) return;
    // Taking the seconds off the slot brings the next timed play forward by as much. This has to
    // follow PlayIt, which overwrites the slot.
    time[slot] -= seconds;
    if (audioSource) audioSource->SetOffsetStartTIme(seconds);
    if (audioSource2) audioSource2->SetOffsetStartTIme(seconds);
}

}  // namespace Zorvik
