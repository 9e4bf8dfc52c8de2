#include "library/ContentLibraryDisclaimer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryDisclaimer, "Zorvik.ContentLibraryDisclaimer",
                          Engine::Field("accepted", &Zorvik::ContentLibraryDisclaimer::accepted));
