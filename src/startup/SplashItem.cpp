#include "startup/SplashItem.h"

namespace Zorvik {

void SplashItem::Run() {
    splashIsRunning = true;
    StartCoroutine(ExecuteSplash());
}

}  // namespace Zorvik
