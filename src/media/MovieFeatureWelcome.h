#pragma once
// The popup that invites a user to the video theatres once (template
// "MoviePlayerWelcomeScreen"): yes loads the movie player theatre, either
// answer records the profile flag "VIDEOFEATUREINVITE", which the
// onboarding step that shows the popup waits for.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class RichTextLabel;
}

namespace Zorvik {

class BubbleNode2;

class MovieFeatureWelcome : public BaseComponent {
public:
    // --- scene data ---
    Engine::Ref<BubbleNode2> ButtonYes;
    Engine::Ref<BubbleNode2> ButtonNo;
    Engine::Ref<Engine::RichTextLabel> Textfield;

    void Start() override;
    void OnClicked_Yarp(BubbleNode2* bubble);
    void OnClicked_Nope(BubbleNode2* bubble);
    void SetCompleted();
};

}  // namespace Zorvik
