#include "library/records/PackageFile.h"
