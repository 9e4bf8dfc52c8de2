#pragma once
// One stop of the guided tour: an experience offered to a new user, with the
// features it needs, the profile completion flag that records it as seen,
// and the question asked before it loads (a text, or a picture in an image
// dialog). Stops are scene data on the tour controller.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backend/Features.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/FieldCodec.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

struct TourStop {
    std::string name;
    // Every one must be enabled for the user.
    std::vector<Feature> requiredFeatures;
    std::string experienceID;
    // A stop without one never takes part.
    std::string userCompletionFlag;
    bool requireConfirmation = true;
    // The question when there is no image.
    LocalizedStrings confirmationDialogText{};
    // An image dialog instead of the text.
    std::shared_ptr<Engine::Sprite> confirmationDialogImage;
    // Layout of the image dialog: its spacing, and its offset in the phone-in-headset view.
    float verticalLayoutSpacing = 0;
    float yOffset = 0;

    // Takes part in a tour: has all its features and is not yet complete.
    bool Evaluate() const;
    // Every required feature is enabled (true for none).
    bool HasAllFeatures() const;
    // False without a flag; otherwise whether the profile lacks it (true without a profile).
    bool NotYetComplete() const;
    // Marks the flag completed in the profile.
    void Complete() const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::TourStop> {
    static constexpr auto members = std::tuple{
        RecordMember{"name", &Zorvik::TourStop::name},
        RecordMember{"requiredFeatures", &Zorvik::TourStop::requiredFeatures},
        RecordMember{"experienceID", &Zorvik::TourStop::experienceID},
        RecordMember{"userCompletionFlag", &Zorvik::TourStop::userCompletionFlag},
        RecordMember{"requireConfirmation", &Zorvik::TourStop::requireConfirmation},
        RecordMember{"confirmationDialogText", &Zorvik::TourStop::confirmationDialogText},
        RecordMember{"confirmationDialogImage", &Zorvik::TourStop::confirmationDialogImage},
        RecordMember{"verticalLayoutSpacing", &Zorvik::TourStop::verticalLayoutSpacing},
        RecordMember{"yOffset", &Zorvik::TourStop::yOffset},
    };
};
