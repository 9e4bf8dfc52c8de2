#pragma once
// Platform shims that the rest of the app calls in place of the system's own
// text, process and file calls. Any thread may call them.
//
// Text is UTF-8. Case mapping covers ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic; other letters have no case here and stay as they are.

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class UWPExtensions {
public:
    // The comparison kinds of StringsEqual, numbered as the platform numbers them.
    enum class StringComparison {
        CurrentCulture = 0,
        CurrentCultureIgnoreCase = 1,
        InvariantCulture = 2,
        InvariantCultureIgnoreCase = 3,
        Ordinal = 4,
        OrdinalIgnoreCase = 5,
    };

    // The mount roots of the file system, "/" first; {"/"} when they cannot be read.
    static std::vector<std::string> GetLogicalDrives();
    // The mount points of a mount table's text (/proc/self/mounts form), in
    // order, each once, with the table's octal escapes ("\040") undone.
    static std::vector<std::string> MountRootsFrom(std::string_view mountTable);

    // The current runtime's command line (the words after the options); empty
    // on a thread without a runtime.
    static std::vector<std::string> GetCommandLineArgs();

    // Culture kinds compare as their ordinal kinds: the device's culture has
    // no collation of its own here. Ignore-case kinds compare letter by
    // letter after upper-casing.
    static bool StringsEqual(std::string_view a, std::string_view b, StringComparison comparison);

    // A writer on the file at path, created or emptied, that writes its bytes
    // as they are ("\n" ends a line). Throws std::runtime_error naming the
    // path when the file cannot be opened; a write or close that fails throws
    // std::ios_base::failure.
    static std::ofstream CreateStreamWriter(const std::string& path);

    // The text in lower case, then each word's first letter upper case. A
    // word is a run of letters; an apostrophe inside one does not end it.
    static std::string ToTitleCase(std::string_view text);
};

}  // namespace Zorvik
