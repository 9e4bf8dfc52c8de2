/*
 * Fills in the invitation's text and wires its two bubbles. Both answers end in SetCompleted,
 * which marks the invitation as done in the profile; yes first asks for the player theatre to be
 * loaded.
 */
#include "media/MovieFeatureWelcome.h"

#include "backend/Profile.h"
#include "facts/MediaSources.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieFeatureWelcome, "Zorvik.MovieFeatureWelcome",
                          Engine::Field("ButtonYes", &Zorvik::MovieFeatureWelcome::ButtonYes),
                          Engine::Field("ButtonNo", &Zorvik::MovieFeatureWelcome::ButtonNo),
                          Engine::Field("Textfield", &Zorvik::MovieFeatureWelcome::Textfield));

namespace Zorvik {

void MovieFeatureWelcome::Start() {
    // Label and buttons are each optional: a missing one is skipped and the others are still set
    // up. A text that cannot be found shows as empty.
    if (Engine::RichTextLabel* text = Textfield.get())
        text->SetText(LocalString::Get(LocalizedStrings::Notifications_VideoFeatureWelcome).value_or(std::string()));
    // Both callbacks share this Ref, so a click that comes after the popup is gone does nothing.
    Engine::Ref<MovieFeatureWelcome> self(this);
    if (BubbleNode2* yes = ButtonYes.get())
        yes->InitSimple([self](BubbleNode2* b) {
            if (auto* w = self.get()) w->OnClicked_Yarp(b);
        });
    if (BubbleNode2* no = ButtonNo.get())
        no->InitSimple([self](BubbleNode2* b) {
            if (auto* w = self.get()) w->OnClicked_Nope(b);
        });
}

void MovieFeatureWelcome::OnClicked_Yarp(BubbleNode2*) {
    Engine::Debug::Log("OnClicked_Yarp");
    MediaSources::LoadExperience(MovieStreams::PlayerSceneID);
    SetCompleted();
}

void MovieFeatureWelcome::OnClicked_Nope(BubbleNode2*) {
    Engine::Debug::Log("OnClicked_Nope");
    SetCompleted();
}

void MovieFeatureWelcome::SetCompleted() {
    // Needs a live profile; without one the answer is not recorded.
    if (Profile::exists()) Profile::instance()->SetCompleted(MovieStreams::Prefkey_VideoFeatureInvite);
}

}  // namespace Zorvik
