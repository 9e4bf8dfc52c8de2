#include "devtools/DownloadTester.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DownloadTester, "Zorvik.DownloadTester");
