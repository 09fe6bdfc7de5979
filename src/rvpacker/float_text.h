#pragma once
// The decimal texts that Marshal stores for a Float.
#include <optional>
#include <string>
#include <string_view>

namespace velk::rvpacker {

// The value of a stored Float text, or nothing when the text is no number. Besides plain
// decimal texts this reads the form old engine versions wrote: the decimal text, a NUL
// byte and extra mantissa bytes that refine it. Every NaN comes back as the one quiet NaN.
std::optional<double> read_float_text(std::string_view bytes);

// The shortest decimal text that reads back as exactly `value`, never in exponent form;
// "nan", "inf" and "-inf" for the special values (the only spellings Ruby reads back).
std::string write_float_text(double value);

}  // namespace velk::rvpacker
