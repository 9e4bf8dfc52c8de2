#include "experiences/Experience.h"

#include "backend/Analytics.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Experience, "Zorvik.Experience",
                          Engine::Field("experienceID", &Zorvik::Experience::experienceID),
                          Engine::Field("visualFade0", &Zorvik::Experience::visualFade0),
                          Engine::Field("visualFade1", &Zorvik::Experience::visualFade1),
                          Engine::Field("audioFade0", &Zorvik::Experience::audioFade0),
                          Engine::Field("audioFade1", &Zorvik::Experience::audioFade1),
                          Engine::Field("fadeTime", &Zorvik::Experience::fadeTime),
                          Engine::Field("spectatePoint", &Zorvik::Experience::spectatePoint),
                          Engine::Field("spectatePoint2", &Zorvik::Experience::spectatePoint2),
                          Engine::Field("spectatePoint3", &Zorvik::Experience::spectatePoint3),
                          Engine::Field("spectatePoint4", &Zorvik::Experience::spectatePoint4),
                          Engine::Field("modelCamera", &Zorvik::Experience::modelCamera));

namespace Zorvik {

void Experience::Start() { Analytics::LogScreen(experienceID); }

}  // namespace Zorvik
