#pragma once
// Whether a phone call is in progress, class-wide per runtime. The call-state
// listener sets it; until one runs no call is known.

namespace Zorvik {

class DetectCalls {
public:
    static bool IsCallInProgress();
    static void SetCallInProgress(bool inCall);
};

}  // namespace Zorvik
