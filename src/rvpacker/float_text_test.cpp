/*
 * Checks both directions of the Float text conversion: reading stored texts, writing shortest
 * texts, and reading back what was written. Values are compared bit by bit where == would hide a
 * difference. The last test compares the old mantissa form with the answer of a real Ruby
 * interpreter, and is skipped when none can be started.
 */
#include "rvpacker/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace velk::rvpacker {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FloatText, ReadsStoredTexts) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // The text with a NUL gives its length, since a string built from the bare literal would end at
  // the NUL.
  const Case cases[] = {
      {"1.5", 1.5},
      {"-0", -0.0},
      {"inf", kInf},
      {"-inf", -kInf},
      {"Infinity", kInf},
      {"1e21", 1e21},
      {"1.0e+21", 1e21},
      {"+2.5E-3", 0.0025},
      {".5", 0.5},
      {"1e400", kInf},
      {"", std::nullopt},
      {" 1.5", std::nullopt},
      {"1.5 ", std::nullopt},
      {"1.5x", std::nullopt},
      {"0x10", std::nullopt},
      {"nan(1)", std::nullopt},
      {std::string("1.5\0", 4), 1.5},
      {"\xff", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto v = read_float_text(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      // With == the case "-0" would pass even if the sign were lost, because -0.0 equals 0.0.
      EXPECT_EQ(std::bit_cast<uint64_t>(*v), std::bit_cast<uint64_t>(*c.value)) << c.text;
    }
  }
  const auto nan = read_float_text("NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_EQ(std::bit_cast<uint64_t>(*nan), std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN()));
}

TEST(FloatText, WritesShortestTextsWithoutExponent) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1"},
      {-0.0, "-0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {3.0, "3"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::nan(""), "nan"},
      {18446744073709551616.0, "18446744073709551616"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_float_text(c.value), c.text) << c.text;
  // The extremes of the range: the smallest subnormal, the largest finite and the smallest normal
  // double are among them.
  for (double d : {5e-324, 1.7976931348623157e308, 0.8, -123.456, 2.2250738585072014e-308}) {
    const auto back = read_float_text(write_float_text(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d) << write_float_text(d);
  }
}

std::string hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  // The loop variable is unsigned so that a byte such as 0x99 prints as "99" and is not
  // sign-extended; two digits and the NUL fit the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// Old engine files store a Float as its text, a NUL and mantissa bytes; Ruby's own
// loader decides what such a text means.
TEST(FloatText, OldMantissaFormReadsAsRubyReadsIt) {
  // Each length counts the text, the NUL and the mantissa bytes: the first is 19 + 1 + 2 = 22.
  const std::string cases[] = {
      std::string("0.80000000000000004\0\x99\x9a", 22),
      std::string("1.1000000000000001\0\x99\x99\x99\x99\x9a", 24),
      std::string("-0.33333333333333331\0\x55\x55\x55\x55\x55", 26),
      std::string("123.456\0\x01", 9),
      std::string("2.5\0", 4),
  };
  std::string hexes;
  for (const auto& text : cases) {
    ASSERT_TRUE(read_float_text(text)) << hex(text);
    // Single quotes, because the whole script stands inside double quotes on the shell's command
    // line.
    hexes += (hexes.empty() ? "'" : ", '") + hex(text) + "'";
  }
  // Placed after the loop above, so that the texts are still checked for being readable when Ruby
  // is absent.
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ruby is not on PATH";
  // A Marshal Float record: 04 08 'f', the length as n + 5 (n < 123), the text.
  const std::string script =
      "[" + hexes +
      "].each { |h| s = [h].pack('H*'); d = Marshal.load([4, 8, 102, s.bytesize + 5].pack('C*') + s); "
      "puts [d].pack('E').unpack1('H*') }";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("ruby -e \"" + script + "\"").c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  for (const auto& text : cases) {
    char out[64] = {};
    ASSERT_NE(std::fgets(out, sizeof out, pipe.get()), nullptr) << hex(text);
    // The script prints the double's bytes in little-endian order, which matches the memory bytes
    // taken here on a little-endian machine. The newline is added because fgets keeps it.
    const double value = *read_float_text(text);
    EXPECT_EQ(hex(std::string_view(reinterpret_cast<const char*>(&value), 8)) + "\n", out) << hex(text);
  }
}

}  // namespace
}  // namespace velk::rvpacker
