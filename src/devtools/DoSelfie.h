#pragma once
// Numbered screenshots for developers: Capture asks for a screenshot
// "<Filename>_<frame>.png" in "Selfies/" of the persistent data folder (made
// when the component starts), numbered from 0 at every start, so files of
// an earlier start are overwritten.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class DoSelfie : public BaseComponent {
public:
    std::string Filename = "Selfie";
    int frame = 0;

    static std::string Folder();

    void Start() override;
    void Capture();
};

}  // namespace Zorvik
