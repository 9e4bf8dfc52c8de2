#pragma once
// The interface sounds of the menus and notifications.

namespace Zorvik {

enum class UISFX { waiting, success, failure, recordStart, recordCountdownPings };

}  // namespace Zorvik
