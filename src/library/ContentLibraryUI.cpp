#include "library/ContentLibraryUI.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryUI, "Zorvik.ContentLibraryUI");
