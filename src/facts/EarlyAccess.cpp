#include "facts/EarlyAccess.h"
