#include "recording/RelayRecord.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
RelayRecord::State& StateOf() { return Engine::Runtime::Get().Service<RelayRecord::State>(); }
}  // namespace

bool RelayRecord::IsPlayingRecording() { return StateOf().playing; }
bool RelayRecord::IsMakingRecording() { return StateOf().making; }
void RelayRecord::SetPlayingRecording(bool playing) { StateOf().playing = playing; }
void RelayRecord::SetMakingRecording(bool making) { StateOf().making = making; }

}  // namespace Zorvik
