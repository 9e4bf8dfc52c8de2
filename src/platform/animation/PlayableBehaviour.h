#pragma once
// The per-clip behaviour of a timeline: one instance per clip of a
// "Playable" track, made when a director's graph starts (its Play from the
// stopped state) and dropped when the director stops. The director calls:
//   OnGraphStart      once, when the graph has been made
//   OnBehaviourPlay   when the timeline's time enters the clip
//   ProcessFrame      every evaluation while the time lies within the clip,
//                     with the object bound to the clip's track (or null)
//   OnBehaviourPause  when the time leaves the clip, the director pauses, or
//                     it stops while the clip was playing
// Types register by name in PlayableBehaviourRegistry.

namespace Engine {

class GameObject;

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnGraphStart() {}
    virtual void OnBehaviourPlay() {}
    virtual void ProcessFrame(GameObject* playerData) { (void)playerData; }
    virtual void OnBehaviourPause() {}
};

}  // namespace Engine
