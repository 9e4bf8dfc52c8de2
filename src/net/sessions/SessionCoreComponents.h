#pragma once
// Registers the component types of the session core and of the layers below it, once per
// process (later calls do nothing). Programs call it before their first scene loads.

namespace Zorvik {

void RegisterSessionCoreComponents();

}  // namespace Zorvik
