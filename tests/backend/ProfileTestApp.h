#pragma once
// The backend side of a run with the profile parts on top (session/BackendParts.h).

#include "backend/BackendTestApp.h"
#include "session/BackendParts.h"

namespace ZorvikTest {

using ZorvikLoopback::AddProfileBackend;
using ZorvikLoopback::ProfileObjects;

}  // namespace ZorvikTest
