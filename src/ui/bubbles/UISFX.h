#pragma once
// The one catalogue of the app's interface sounds, a singleton whose records
// (clips, mixer groups, volumes) are scene data of the system objects.
// Callers read a record, or pick one of a list at random, and hand it to
// SystemMenu::Play, which plays it once.

#include <vector>

#include "foundation/Singleton.h"
#include "foundation/UISFXRecord.h"

namespace Zorvik {

class UISFX : public Singleton<UISFX> {
public:
    using SFX = UISFXRecord;

    SFX bubbleExpand;
    SFX bubbleContract;
    std::vector<SFX> select;
    SFX selectMajor;
    SFX success;
    SFX failure;
    SFX alert;
    SFX friendrequest;
    std::vector<SFX> notify;
    SFX waiting;
    std::vector<SFX> boxExpand;
    SFX welcome;
    SFX back;
    std::vector<SFX> forward;
    std::vector<SFX> carousel;
    std::vector<SFX> tap;
    std::vector<SFX> keypositive;
    std::vector<SFX> keynegative;
    std::vector<SFX> endstop;
    SFX keyhighlight;
    SFX selfiephoto;
    SFX photo;
    SFX resIn;
    SFX resOut;
    std::vector<SFX> tombolas;
    std::vector<SFX> Parlo;
    SFX recordCountdownPings;
    SFX recordStart;
    SFX recordStop;

    // One record of the list, uniformly at random from the strong source;
    // none for an empty list (the catalogue's lists are expected to hold one).
    static const SFX* Pick(const std::vector<SFX>& list);
    // The record a layer below the UI names.
    const SFX& Get(UISound sound) const;
};

}  // namespace Zorvik
