#include "onboarding/EarlyAccess.h"
