#pragma once
// Numbers in saved texts: always a dot as decimal separator, whatever the
// device's language. Floats are written in the general form with at most 7
// significant digits, switching to the exponent form ("1.5E-05") below
// 0.0001 and from 10 million up, and read back to the same float.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorvik::NumberText {

// "0.5", "1.25", "1.5E-05", "1E+07"; negative zero writes "0"; the
// non-finite values write "NaN", "Infinity" and "-Infinity".
std::string Format(float value);
void Append(std::string& out, float value);
void Append(std::string& out, std::int32_t value);

// Whole text (surrounding spaces allowed) as a finite float: digits with an
// optional sign, dot and exponent. False for anything else, including
// values beyond the float range and the non-finite words.
bool TryParseFloat(std::string_view text, float& value);
// Whole text as a decimal 32-bit integer with an optional sign; false on
// anything else or overflow.
bool TryParseInt(std::string_view text, std::int32_t& value);

}  // namespace Zorvik::NumberText
