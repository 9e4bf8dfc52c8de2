/*
 * Registers the progress bar reference and sets the bar to zero on Start, so that a load begins
 * from an empty bar.
 */
#include "media/MovieUI_LoadingScreen.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/panes/ProgressBar.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_LoadingScreen, "Zorvik.MovieUI_LoadingScreen");

namespace Zorvik {

void MovieUI_LoadingScreen::RegisterFields(Engine::ComponentFields<MovieUI_LoadingScreen>& f) {
    f.Add("progress", &MovieUI_LoadingScreen::progress);
}

void MovieUI_LoadingScreen::Start() {
    if (progress) progress->SetValue(0);
}

}  // namespace Zorvik
