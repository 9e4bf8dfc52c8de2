#pragma once
// Registers the component types of the features layer's top floor (menus,
// the content library, onboarding, AR, the developer tools, the avatar
// editor, with the onboarding steps and asset kinds), those of every floor
// below it (experiences/PlacesComponents.h first) and of the layers below,
// and installs the calls by which the lower floors reach this one; once per
// process (later calls do nothing). Programs call it before their first
// scene loads.

namespace Zorvik {

void RegisterFeatureComponents();

}  // namespace Zorvik
