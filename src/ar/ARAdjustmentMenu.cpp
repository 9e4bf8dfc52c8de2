#include "ar/ARAdjustmentMenu.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
ARAdjustmentMenu::State& StateOf() { return Engine::Runtime::Get().Service<ARAdjustmentMenu::State>(); }
}  // namespace

bool ARAdjustmentMenu::Open() { return StateOf().open; }

void ARAdjustmentMenu::SetOpen(bool open) { StateOf().open = open; }

}  // namespace Zorvik
