#pragma once
// How the content library screen is opened.

namespace Zorvik {

enum class ContentLibraryOpenAs : int {
    asContentLibrary = 0,
    asFileSelector = 1,
    asPublishSelector = 2,
    asDemoVideoSelector = 3,
};

}  // namespace Zorvik
