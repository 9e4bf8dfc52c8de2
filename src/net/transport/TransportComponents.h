#pragma once
// Registers the component types of the transport layer and of the layers below it, once per
// process (later calls do nothing). Programs call it before their first scene loads.

namespace Zorvik {

void RegisterTransportComponents();

}  // namespace Zorvik
