#pragma once
// The AR adjustment menu: where the user moves, turns and scales the
// experience on the chosen surface. Only whether it is open is kept here
// (per runtime); other controls hide themselves while it is.

namespace Zorvik {

class ARAdjustmentMenu {
public:
    struct State {
        bool open = false;
    };
    // The adjustment menu is up.
    static bool Open();
    static void SetOpen(bool open);
};

}  // namespace Zorvik
