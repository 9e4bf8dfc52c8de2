/*
 * Registers the debug component under its quoted name, and nothing more.
 */
#include "devtools/ZorvikSSFadeDebug.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikSSFadeDebug, "Zorvik.ZorvikSSFadeDebug");
