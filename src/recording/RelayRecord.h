#pragma once
// Session recording state: whether a recording is being played or made.

namespace Engine {
class Runtime;
}

namespace Zorvik {

class RelayRecord {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool playing = false;
        bool making = false;
    };

    static bool IsPlayingRecording();
    static bool IsMakingRecording();
    static void SetPlayingRecording(bool playing);
    static void SetMakingRecording(bool making);
};

}  // namespace Zorvik
