#pragma once
// The one check for ids that come from outside (other clients, backend
// documents, stored files) before they become part of a backend path, a URL
// or a key.
//
// The backend gives accounts 8 digits and upper-case letters; the form
// accepted here is wider so that every id the backend, the stand-ins and
// stored data have used keeps working: 1 to kMaxLength letters, digits, "-"
// or "_". That leaves out everything that could climb out of a path segment
// or change a URL: ".", "..", "/", "%", "?", "#", blanks, NUL and other
// control bytes, and text beyond ASCII.
//
// A thread id is such ids joined by "." ("1." and the two account ids).

#include <cstddef>
#include <string>
#include <string_view>

namespace Zorvik {

class BackendID {
public:
    // Caps what an id from outside can make a path, a URL or a key hold.
    static constexpr std::size_t kMaxLength = 128;
    // Caps a thread id: its kind and two account ids with their dots.
    static constexpr std::size_t kMaxThreadLength = 2 * kMaxLength + 16;

    static bool IsValid(std::string_view id);
    static bool IsValidThread(std::string_view id);

    // IsValid; otherwise false after one warning:
    // "Refused <what>: the id <shown> is not in the backend's form".
    static bool Check(std::string_view id, std::string_view what);
    static bool CheckThread(std::string_view id, std::string_view what);

    // The id as the log shows it: quoted, at most 32 characters, bytes that
    // are not printable ASCII as \xNN, and the full length when cut.
    static std::string Shown(std::string_view id);
};

}  // namespace Zorvik
