#pragma once
// The system menu: lives for the whole run. Headless: its sounds and its
// open, closed and hidden states are kept so that others can read them.

#include <optional>
#include <vector>

#include "foundation/Singleton.h"
#include "ui/UISFX.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SystemMenu : public Singleton<SystemMenu> {
public:
    // True while the user has set the busy state.
    static bool IsBusy() { return Class().busy; }
    static void SetBusy(bool busy) { Class().busy = busy; }

    // Plays an interface sound once.
    static void Play(UISFX sound);
    // Plays the sound as the looping menu sound unless that sound already plays.
    static void PlayLoop(UISFX sound);
    // Stops the looping sound only when it is that sound.
    static void StopLoop(UISFX sound);
    // The looping sound playing now, if any.
    static std::optional<UISFX> LoopingSound() { return Class().looping; }
    // Every sound played once (Play) in this runtime, oldest first.
    static const std::vector<UISFX>& Played() { return Class().played; }

    // Closes the menu back to the ball.
    static void Close() { Class().open = false; }
    static bool IsOpen() { return Class().open; }
    static void Open() { Class().open = true; }
    // Hides or shows the menu ball.
    static void SetMenuBallHidden(bool hidden) { Class().ballHidden = hidden; }
    static bool IsMenuBallHidden() { return Class().ballHidden; }

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool busy = false;
        bool open = false;
        bool ballHidden = false;
        std::optional<UISFX> looping;
        std::vector<UISFX> played;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
