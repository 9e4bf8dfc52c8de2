#pragma once
// Number and date texts as the developer tools write them into reports,
// metrics records and file names, independent of the device's language
// (decimal point "."):
//   Decimals(0.5, 2)   ".5"      at most n decimals, trailing zeros and a bare
//                                point dropped, no digit before the point when
//                                the whole part is 0, the empty text for 0
//                                (the custom forms "#.#", "#.##", "#.####");
//   ZeroPadded(7, 3)   "007"     at least n digits (the form "000");
//   General(1.5e-5)    "1.5E-05" up to 15 significant digits, the exponent form
//                                below 0.0001 and from 1e15 up;
//   ShortFloat(0.1f)   "0.1"     the float's round-trip text (NumberText);
//   Date(tm, ms, "yy-MM-dd-HH-mm-ss-fff")  calendar fields by pattern.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace Zorvik::TextFormat {

std::string Decimals(double value, int maxDecimals);
void AppendDecimals(std::string& out, double value, int maxDecimals);

std::string ZeroPadded(std::int64_t value, int minDigits);

std::string General(double value);
void AppendGeneral(std::string& out, double value);

std::string ShortFloat(float value);

// Pattern letters: "yyyy" (four-digit year), "yy" (year modulo 100, two
// digits), "MM", "dd", "HH" (24-hour), "mm", "ss" (two digits each), "fff"
// (milliseconds, three digits); every other character is copied.
std::string Date(const std::tm& fields, int milliseconds, std::string_view pattern);
// The runtime's local time now (simulated in tests) by pattern.
std::string LocalNow(std::string_view pattern);

}  // namespace Zorvik::TextFormat
