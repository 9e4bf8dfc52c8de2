/*
 * Ties each sound record to the name it is registered under and offers two ways to reach one. Pick
 * draws a random record from any list, while Get maps a sound identifier to one fixed record. Both
 * hand out records without copying or playing them.
 */
#include "ui/bubbles/UISFX.h"

#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"

// A record added to the class needs an entry here as well; the code still compiles without it, but
// the field is then not registered.
ZORVIK_REGISTER_COMPONENT(Zorvik::UISFX, "Zorvik.UISFX",
                          Engine::Field("bubbleExpand", &Zorvik::UISFX::bubbleExpand),
                          Engine::Field("bubbleContract", &Zorvik::UISFX::bubbleContract),
                          Engine::Field("select", &Zorvik::UISFX::select),
                          Engine::Field("selectMajor", &Zorvik::UISFX::selectMajor),
                          Engine::Field("success", &Zorvik::UISFX::success),
                          Engine::Field("failure", &Zorvik::UISFX::failure),
                          Engine::Field("alert", &Zorvik::UISFX::alert),
                          Engine::Field("friendrequest", &Zorvik::UISFX::friendrequest),
                          Engine::Field("notify", &Zorvik::UISFX::notify),
                          Engine::Field("waiting", &Zorvik::UISFX::waiting),
                          Engine::Field("boxExpand", &Zorvik::UISFX::boxExpand),
                          Engine::Field("welcome", &Zorvik::UISFX::welcome),
                          Engine::Field("back", &Zorvik::UISFX::back),
                          Engine::Field("forward", &Zorvik::UISFX::forward),
                          Engine::Field("carousel", &Zorvik::UISFX::carousel),
                          Engine::Field("tap", &Zorvik::UISFX::tap),
                          Engine::Field("keypositive", &Zorvik::UISFX::keypositive),
                          Engine::Field("keynegative", &Zorvik::UISFX::keynegative),
                          Engine::Field("endstop", &Zorvik::UISFX::endstop),
                          Engine::Field("keyhighlight", &Zorvik::UISFX::keyhighlight),
                          Engine::Field("selfiephoto", &Zorvik::UISFX::selfiephoto),
                          Engine::Field("photo", &Zorvik::UISFX::photo),
                          Engine::Field("resIn", &Zorvik::UISFX::resIn),
                          Engine::Field("resOut", &Zorvik::UISFX::resOut),
                          Engine::Field("tombolas", &Zorvik::UISFX::tombolas),
                          Engine::Field("Parlo", &Zorvik::UISFX::Parlo),
                          Engine::Field("recordCountdownPings", &Zorvik::UISFX::recordCountdownPings),
                          Engine::Field("recordStart", &Zorvik::UISFX::recordStart),
                          Engine::Field("recordStop", &Zorvik::UISFX::recordStop));

namespace Zorvik {

// The result points into the caller's list, so it is valid only while that list lives and is not
// resized. Do not pass a temporary.
const UISFX::SFX* UISFX::Pick(const std::vector<SFX>& list) {
    if (list.empty()) return nullptr;
    // The list size is the bound for the draw: three records need an index of 0, 1 or 2. The empty
    // list has to be turned away first, as it has no valid index.
    return &list[static_cast<std::size_t>(StrongRandom::GetInt(static_cast<int>(list.size())))];
}

// Returns a reference to a member, valid as long as the catalogue itself.
const UISFX::SFX& UISFX::Get(UISound sound) const {
    // There is no default label, so a compiler can warn when a new UISound value has no case.
    switch (sound) {
        case UISound::success: return success;
        case UISound::failure: return failure;
        case UISound::waiting: return waiting;
        case UISound::recordStart: return recordStart;
        case UISound::recordCountdownPings: return recordCountdownPings;
        case UISound::resIn: return resIn;
        case UISound::resOut: return resOut;
    }
    // Reached only by a value outside the cases above, such as one cast from an integer. The
    // reference must name some record, and failure serves.
    return failure;
}

}  // namespace Zorvik
