/*
 * Registers the three option object references under their field names, so that they can be
 * reached through the component's field list; it has no run-time logic.
 */
#include "media/MovieUI_GridOptions.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_GridOptions, "Zorvik.MovieUI_GridOptions");

namespace Zorvik {

void MovieUI_GridOptions::RegisterFields(Engine::ComponentFields<MovieUI_GridOptions>& f) {
    f.Add("OptionPlay", &MovieUI_GridOptions::OptionPlay);
    f.Add("OptionDownload", &MovieUI_GridOptions::OptionDownload);
    f.Add("OptionDelete", &MovieUI_GridOptions::OptionDelete);
}

}  // namespace Zorvik
