#include "net/sessions/ExperienceSession.h"

namespace Zorvik {

bool ExperienceSession::GetIsHost() { return true; }

bool ExperienceSession::GetIsSpectator() { return false; }

}  // namespace Zorvik
