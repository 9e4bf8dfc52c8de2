#pragma once
// Records the screen frame by frame for developers: while StartRecording is
// set, each frame asks for a screenshot "<Filename>_<frame>.png" in
// "TestCubemaps/VideoFrames/" of the persistent data folder (made when the
// component starts), numbered from 0 at every start.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class StillFrameRecorder : public BaseComponent {
public:
    bool StartRecording = false;
    std::string Filename = "frame";
    int frame = 0;

    // The folder of the frames, with the trailing separator.
    static std::string Folder();

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
