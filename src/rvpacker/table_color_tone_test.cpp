/*
 * Pins the conversion of Table, Color and Tone between dump bytes and YAML in both directions,
 * with dumps built from little-endian helpers and YAML given as text. Unpacking is compared as
 * parsed values, packing as exact bytes. The Table tests go from tolerant decoding, through
 * refused sizes and refused headers, to a round trip that joins both functions. Color and Tone
 * share one test, since they differ in the fourth channel's key and default.
 */
#include "rvpacker/table_color_tone.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/yaml_test_print.h"

namespace velk::rvpacker {
namespace {
using testing::le16;
using testing::le32;
using testing::parse;

// A Table dump is five 32-bit words (dims, x, y, z, total) and then 16-bit values. {2, 3, 2, 1, 6}
// therefore announces two dimensions and six values, which unpack to y * z = 2 rows of x = 3
// four-digit hex numbers.
TEST(TableToYaml, LayoutsAndShortDumps) {
  struct Case {
    const char* name;
    std::string dump;
    const char* yaml;
  };
  // The "dims" key is expected where the stored count is 1 to 3 and differs from what the sizes
  // imply: 3 if z is above 1, else 2 if y is above 1, else 1. So {3, 2, 2, 0, 0} implies 2 and
  // keeps "dims: 3". A stored 0 gets no key, and its values come as one row of the total's length.
  // Values that stop early are filled with 0000, a lone trailing byte is dropped, and a negative
  // size is shown as 0.
  const Case cases[] = {
      {"two dimensions", le32({2, 3, 2, 1, 6}) + le16({1, 2, 3, 4, 5, 6}),
       "!ruby/object:Table {x: 3, y: 2, z: 1, data: ['0001 0002 0003', '0004 0005 0006']}"},
      {"one dimension", le32({1, 4, 1, 1, 4}) + le16({10, 11, 12, 65535}),
       "!ruby/object:Table {x: 4, y: 1, z: 1, data: ['000a 000b 000c ffff']}"},
      {"three layers", le32({3, 1, 2, 3, 6}) + le16({1, 2, 3, 4, 5, 6}),
       "!ruby/object:Table {x: 1, y: 2, z: 3, data: ['0001', '0002', '0003', '0004', '0005', '0006']}"},
      {"shorter than the header", std::string(12, '\0'), "!ruby/object:Table {x: 0, y: 0, z: 0, data: []}"},
      {"values stop early", le32({2, 2, 2, 1, 4}) + le16({7}) + "\x01",
       "!ruby/object:Table {x: 2, y: 2, z: 1, data: ['0007 0000', '0000 0000']}"},
      {"no layers", le32({3, 2, 2, 0, 0}), "!ruby/object:Table {x: 2, y: 2, z: 0, dims: 3, data: []}"},
      {"no rows, negative size", le32({2, 2, -4, 1, 0}), "!ruby/object:Table {x: 2, y: 0, z: 1, dims: 2, data: []}"},
      {"dims 0 reads the total", le32({0, 9, 9, 9, 5}) + le16({1, 2, 3, 4, 5}),
       "!ruby/object:Table {x: 9, y: 9, z: 9, data: ['0001 0002 0003 0004 0005']}"},
      {"surplus values left out", le32({1, 2, 1, 1, 2}) + le16({1, 2, 3}),
       "!ruby/object:Table {x: 2, y: 1, z: 1, data: ['0001 0002']}"},
      {"x of 0", le32({1, 0, 1, 1, 0}), "!ruby/object:Table {x: 0, y: 1, z: 1, data: ['']}"},
      {"rows follow the sizes, not the stored dims", le32({1, 2, 3, 1, 6}) + le16({1, 2, 3, 4, 5, 6}),
       "!ruby/object:Table {x: 2, y: 3, z: 1, dims: 1, data: ['0001 0002', '0003 0004', '0005 0006']}"},
      {"layers of a two-dimensional header", le32({2, 1, 1, 3, 3}) + le16({7, 8, 9}),
       "!ruby/object:Table {x: 1, y: 1, z: 3, dims: 2, data: ['0007', '0008', '0009']}"},
  };
  // Stops at a failed conversion, because the value is read right after; the case name tells which
  // row it was.
  for (const auto& c : cases) {
    auto v = table_to_yaml(c.dump);
    ASSERT_TRUE(v.ok()) << c.name << ": " << v.error();
    EXPECT_EQ(*v, parse(c.yaml)) << c.name;
  }
}

// The first dump would ask for 100000 * 1000 rows although no value is stored. The fuzzed one
// passes its length of 21, since the bytes contain zeros at which a plain C string would end.
TEST(TableToYaml, RefusesSizesFarBeyondTheStoredValues) {
  // 2^31-ish sizes with a handful of bytes would otherwise make gigabytes of rows.
  const std::string dumps[] = {
      le32({3, 100000, 100000, 1000, 0}),
      le32({2, 2147483647, 2147483647, 1, 1}) + le16({1}),
      // Found by fuzzing: rows of no values, but billions of them.
      std::string("\x01\x00\xff\x1d\xff\x00\x00\x80\xb9\xb9\xb9\x09\x04\x00\xb9\x31\xb9\x00\xb9\x26\xb9", 21),
  };
  // The match on a fragment leaves the rest of the message free to change.
  for (const std::string& dump : dumps) {
    auto v = table_to_yaml(dump);
    ASSERT_FALSE(v.ok());
    EXPECT_NE(v.error().find("does not match"), std::string::npos) << v.error();
  }
}

// Packing rebuilds the five header words from the keys. A missing y or z counts as 1, and a
// missing or unusable "dims" is derived from the sizes.
TEST(TableFromYaml, HeaderAndTokens) {
  struct Case {
    const char* name;
    const char* yaml;
    std::string dump;
  };
  // Tokens are hexadecimal in either case with an optional plus, split at spaces, tabs and line
  // ends. One that is malformed, negative or above ffff becomes 0 but keeps its place, so the
  // "token forms" case has 6 + 3 = 9 values and matches x: 9. Rows are joined before counting, so
  // their lengths need not equal x. In the last case the greatest size allowed passes because z: 0
  // brings the total to 0.
  const Case cases[] = {
      {"round trip of two rows", "{x: 3, y: 2, z: 1, data: ['0001 0002 0003', '0004 0005 0006']}",
       le32({2, 3, 2, 1, 6}) + le16({1, 2, 3, 4, 5, 6})},
      {"x only: one dimension", "{x: 4, data: ['1 2 3 4']}", le32({1, 4, 1, 1, 4}) + le16({1, 2, 3, 4})},
      {"x and y: two dimensions", "{x: 3, y: 2, data: ['1 2 3 4 5 6']}",
       le32({2, 3, 2, 1, 6}) + le16({1, 2, 3, 4, 5, 6})},
      {"z of 2: three dimensions", "{x: 1, y: 1, z: 2, data: ['1', '2']}", le32({3, 1, 1, 2, 2}) + le16({1, 2})},
      {"no values", "{x: 0, y: 5}", le32({2, 0, 5, 1, 0})},
      {"token forms", "{x: 9, data: ['+1f 1F 12345 -1 zz +', \"0\\t1\\n2\"]}",
       le32({1, 9, 1, 1, 9}) + le16({31, 31, 0, 0, 0, 0, 0, 1, 2})},
      {"ffff is the pattern of -1", "{x: 2, data: ['ffff 8000']}", le32({1, 2, 1, 1, 2}) + le16({0xFFFF, 0x8000})},
      {"non-string rows skipped", "{x: 2, data: [7, '0001 0002']}", le32({1, 2, 1, 1, 2}) + le16({1, 2})},
      {"rows not aligned to x", "{x: 2, y: 2, data: ['1 2 3', '4']}", le32({2, 2, 2, 1, 4}) + le16({1, 2, 3, 4})},
      {"dims kept from the key", "{x: 0, y: 0, dims: 2}", le32({2, 0, 0, 1, 0})},
      {"dims out of range derived", "{x: 1, y: 2, dims: 4, data: ['1', '2']}", le32({2, 1, 2, 1, 2}) + le16({1, 2})},
      {"dims of another kind derived", "{x: 1, dims: '3', data: ['1']}", le32({1, 1, 1, 1, 1}) + le16({1})},
      {"largest total", "{x: 2147483647, y: 1, z: 0}", le32({1, 2147483647, 1, 0, 0})},
  };
  // The YAML here carries no tag, because the packing functions take the inner mapping.
  for (const auto& c : cases) {
    const auto v = parse(c.yaml);
    ASSERT_TRUE(v.is<yaml::Mapping>()) << c.name;
    const auto dump = table_from_yaml(*v.get<yaml::Mapping>());
    ASSERT_TRUE(dump.ok()) << c.name << ": " << dump.error();
    EXPECT_EQ(*dump, c.dump) << c.name;
  }
}

// The game refuses a Table whose header does not describe its values.
TEST(TableFromYaml, RefusesHeadersThatDoNotFitTheValues) {
  // The error is a fragment that the message must contain, not the whole text.
  struct Case {
    const char* yaml;
    const char* error;
  };
  // Each size may fit while the product does not: 65536 * 32768 is 2147483648, one more than a
  // signed 32-bit total holds. A size that is present must be an integer, so 4.0, '1' and null are
  // refused, while an absent one gets its default. Data that is a string instead of a sequence
  // holds 0 values.
  const Case cases[] = {
      {"{x: 3, y: 2, data: ['0001 0002']}", "Table of 3 x 2 x 1 needs 6 values but holds 2"},
      {"{x: 2, data: ['1 2 3']}", "Table of 2 x 1 x 1 needs 2 values but holds 3"},
      {"{x: 1, data: '0001'}", "Table of 1 x 1 x 1 needs 1 values but holds 0"},
      {"{x: 3, y: 2}", "Table of 3 x 2 x 1 needs 6 values but holds 0"},
      {"{x: 100000, y: 100000, z: 100000}", "Table of 100000 x 100000 x 100000 has more values than a Table can hold"},
      {"{x: 65536, y: 32768}", "Table of 65536 x 32768 x 1 has more values than a Table can hold"},
      {"{x: -1, data: []}", "Table size x is not a whole number from 0 to 2147483647"},
      {"{x: 2147483648}", "Table size x is not a whole number from 0 to 2147483647"},
      {"{x: 4.0, data: ['1 2 3 4']}", "Table size x is not a whole number"},
      {"{x: 1, y: '1', data: ['1']}", "Table size y is not a whole number"},
      {"{x: 1, z: null, data: ['1']}", "Table size z is not a whole number"},
  };
  for (const auto& c : cases) {
    const auto v = parse(c.yaml);
    const auto dump = table_from_yaml(*v.get<yaml::Mapping>());
    ASSERT_FALSE(dump.ok()) << c.yaml;
    EXPECT_NE(dump.error().find(c.error), std::string::npos) << c.yaml << ": " << dump.error();
  }
}

// Every value and the stored count of dimensions come back after unpacking and packing,
// also where the sizes alone imply another count (an empty two-dimensional frame of an
// animation, a one-dimensional header over several rows).
TEST(Table, HeadersAndValuesSurviveARoundTrip) {
  struct Case {
    std::string dump;
    bool keyed;  // the YAML carries "dims"
  };
  // For {1, 2, 5, 1, 10} the y of 5 implies two dimensions, so the stored 1 has to travel under
  // "dims"; {2, 2, 2, 1, 4} implies its own 2 and needs no key.
  const Case cases[] = {
      {le32({2, 0, 0, 1, 0}), true},
      {le32({1, 0, 1, 1, 0}), false},
      {le32({3, 0, 1, 1, 0}), true},
      {le32({3, 2, 1, 1, 2}) + le16({1, 2}), true},
      {le32({2, 2, 1, 1, 2}) + le16({7, 8}), true},
      {le32({1, 4, 1, 1, 4}) + le16({1, 2, 3, 4}), false},
      {le32({2, 2, 2, 1, 4}) + le16({1, 2, 3, 4}), false},
      {le32({3, 1, 1, 2, 2}) + le16({5, 6}), false},
      {le32({1, 2, 5, 1, 10}) + le16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true},
      {le32({2, 2, 1, 2, 4}) + le16({1, 2, 3, 0xFFFF}), true},
      {le32({1, 1, 2, 2, 4}) + le16({4, 3, 2, 1}), true},
  };
  for (const Case& c : cases) {
    auto v = table_to_yaml(c.dump);
    ASSERT_TRUE(v.ok()) << v.error();
    // The tag is taken off first, and the mapping belongs to v, which has to stay alive until
    // packing is done.
    const auto& mapping = *v->untagged().get<yaml::Mapping>();
    EXPECT_EQ(mapping.find(std::string_view("dims")) != nullptr, c.keyed) << ::testing::PrintToString(*v);
    const auto packed = table_from_yaml(mapping);
    ASSERT_TRUE(packed.ok()) << packed.error();
    EXPECT_EQ(*packed, c.dump) << ::testing::PrintToString(*v);
  }
}

// Builds the channel bytes of a Color or Tone dump, eight per double. 255.0 has the bits
// 0x406FE00000000000 and becomes 00 00 00 00 00 E0 6F 40.
std::string f64s(std::initializer_list<double> values) {
  std::string out;
  for (double d : values) {
    const auto u = std::bit_cast<uint64_t>(d);
    // Shifting puts the low byte first whatever the byte order of the host.
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
  }
  return out;
}

// Four doubles take 32 bytes. Bytes after them are ignored, and a dump of 24 bytes gives an empty
// tagged mapping instead of an error.
TEST(ColorTone, DumpsAndDefaults) {
  EXPECT_EQ(color_to_yaml(f64s({255, 128, 0, 200})),
            parse("!ruby/object:Color {red: 255.0, green: 128.0, blue: 0.0, alpha: 200.0}"));
  EXPECT_EQ(tone_to_yaml(f64s({-34, 17.5, 0, 255}) + "extra"),
            parse("!ruby/object:Tone {red: -34.0, green: 17.5, blue: 0.0, gray: 255.0}"));
  EXPECT_EQ(color_to_yaml(std::string(24, '\0')), parse("!ruby/object:Color {}"));

  struct Case {
    const char* yaml;
    bool tone;
    std::string dump;
  };
  // An absent fourth channel becomes 255 in a Color and 0 in a Tone, and the short key "a" serves
  // for both. In the last case red is a string, so the number under r is taken; green and blue
  // have no number under either key and fall back to 0.
  const Case cases[] = {
      {"{red: 255}", false, f64s({255, 0, 0, 255})},
      {"{}", false, f64s({0, 0, 0, 255})},
      {"{r: 1, g: 2, b: 3, a: 4}", false, f64s({1, 2, 3, 4})},
      {"{red: 1, green: 2, blue: 3}", true, f64s({1, 2, 3, 0})},
      {"{r: 1, g: 2, b: 3, a: 9}", true, f64s({1, 2, 3, 9})},
      {"{red: '12', r: 5, green: null, blue: true, gray: 1.5}", true, f64s({5, 0, 0, 1.5})},
  };
  for (const auto& c : cases) {
    const auto v = parse(c.yaml);
    const auto& m = *v.get<yaml::Mapping>();
    EXPECT_EQ(c.tone ? tone_from_yaml(m) : color_from_yaml(m), c.dump) << c.yaml;
  }
}

}  // namespace
}  // namespace velk::rvpacker
