#include "library/PackageFile.h"
