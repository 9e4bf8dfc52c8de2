#pragma once
// Registers the component types of the people's floor (people/: friends,
// messages, the connection screen, preferences, the social module) and of
// the floors below it, once per process (later calls do nothing). The
// media's registration calls it first.

namespace Zorvik {

void RegisterPeopleComponents();

}  // namespace Zorvik
