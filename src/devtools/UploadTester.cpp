/*
 * Registers the component type under its engine name, without any fields.
 */
#include "devtools/UploadTester.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UploadTester, "Zorvik.UploadTester");
