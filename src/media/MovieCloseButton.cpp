/*
 * Hooks the scene's close bubble to a handler that closes the movie menu through MovieStreams, if
 * that exists.
 */
#include "media/MovieCloseButton.h"

#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieCloseButton, "Zorvik.MovieCloseButton");

namespace Zorvik {

void MovieCloseButton::RegisterFields(Engine::ComponentFields<MovieCloseButton>& f) {
    f.Add("OptionClose", &MovieCloseButton::OptionClose);
}

void MovieCloseButton::Start() {
    if (!OptionClose) return;
    // The bubble may keep the callback longer than this component lives, so it holds a Ref and
    // tests it on each click.
    Engine::Ref<MovieCloseButton> self(this);
    OptionClose->InitSimple([self](BubbleNode2* bubble) {
        if (self) self->OnCloseClicked(bubble);
    });
}

void MovieCloseButton::OnCloseClicked(BubbleNode2*) {
    Engine::Debug::Log("MovieUI_ContentInfo.OnCloseClicked");
    if (MovieStreams::exists()) MovieStreams::instance()->CloseMenu();
}

}  // namespace Zorvik
