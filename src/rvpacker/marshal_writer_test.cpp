/*
 * Compares the writer's output with exact bytes, with what the reader makes of it and with what
 * Ruby loads from it. Small trees built by hand pin down the encoding of integers, names and
 * symbol links, while fixture files cover whole documents. Fixtures without object links must come
 * back byte for byte. Since links are written out in full, the others are checked by reading them
 * back or by a deep comparison in Ruby.
 */
#include "rvpacker/marshal_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rvpacker/marshal_reader.h"

namespace velk::marshal {
namespace {

namespace fs = std::filesystem;

const std::string kFixtureDir = std::string(VELK_SOURCE_DIR) + "/src/rvpacker/testdata/marshal/";

std::string slurp(const fs::path& path) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened is recorded as a failure
  // and gives an empty string.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // Taking each byte as unsigned keeps the index c >> 4 between 0 and 15; a negative char would
  // index before the table.
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += ' ';
  }
  return out;
}

// Takes ints so that values such as 0xff need no cast in the lists and zero bytes are kept.
std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

Tree single(Node node) {
  Tree tree;
  tree.root = tree.add(std::move(node));
  return tree;
}

// Fixtures in which Ruby wrote no object link: our output must be the very same bytes.
const std::vector<std::string> kLinkFree = {
    "immediates.bin",   "fixnums.bin",  "bignums.bin",      "floats.bin",       "symbols.bin",
    "hash_default.bin", "struct.bin",   "user_defined.bin", "object.bin",       "objects.bin",
    "user_marshal.bin", "extended.bin", "user_class.bin",   "class_module.bin", "old_float.bin"};

TEST(MarshalWriter, RewritesLinkFreeFixturesByteForByte) {
  for (const auto& name : kLinkFree) {
    const std::string original = slurp(kFixtureDir + name);
    auto tree = read(original);
    // The message is evaluated only on failure, and the test stops here because the tree is used
    // on the next line.
    ASSERT_TRUE(tree.ok()) << name << ": " << tree.error().describe();
    EXPECT_EQ(hex(write(*tree)), hex(original)) << name;
  }
}

TEST(MarshalWriter, PackedIntegers) {
  struct Case {
    int32_t value;
    std::string encoded;
  };
  // The values lie at the points where the encoding changes: 122 is the last in one byte and 123
  // the first with a count byte, and -123 and -124 do the same below zero. The last two are the
  // limits of a 32-bit integer.
  const std::vector<Case> cases = {
      {0, bytes_of({0})},
      {1, bytes_of({6})},
      {122, bytes_of({0x7f})},
      {123, bytes_of({1, 0x7b})},
      {-1, bytes_of({0xfa})},
      {-123, bytes_of({0x80})},
      {-124, bytes_of({0xff, 0x84})},
      {255, bytes_of({1, 0xff})},
      {256, bytes_of({2, 0, 1})},
      {-256, bytes_of({0xff, 0})},
      {-257, bytes_of({0xfe, 0xff, 0xfe})},
      {2147483647, bytes_of({4, 0xff, 0xff, 0xff, 0x7f})},
      {-2147483647 - 1, bytes_of({0xfc, 0, 0, 0, 0x80})},
  };
  for (const auto& c : cases) {
    Node node;
    node.kind = Kind::Fixnum;
    node.fixnum = c.value;
    Tree tree = single(node);
    EXPECT_EQ(hex(write(tree)), hex(bytes_of({4, 8, 'i'}) + c.encoded)) << c.value;
    // Reading the value back shows that the reader agrees with the bytes, not only that they match
    // the table.
    auto back = read(write(tree));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ((*back)[back->root].fixnum, c.value);
  }
}

TEST(MarshalWriter, BignumOfFourWordsAndOddMagnitudes) {
  Node big;
  big.kind = Kind::Bignum;
  big.negative = true;
  big.bytes = bytes_of({0, 0, 0, 0x80, 0, 0, 0, 0});  // 2^31, high zero bytes kept
  // Eight bytes are four words, and 4 is stored as 4 + 5 = 9. The zero bytes at the high end still
  // count.
  EXPECT_EQ(hex(write(single(big))), hex(bytes_of({4, 8, 'l', '-', 9, 0, 0, 0, 0x80, 0, 0, 0, 0})));
  big.negative = false;
  big.bytes = bytes_of({1, 2, 3});  // padded to whole 16-bit words
  // Three bytes become two words, stored as 2 + 5 = 7, with one zero byte added at the end.
  EXPECT_EQ(hex(write(single(big))), hex(bytes_of({4, 8, 'l', '+', 7, 1, 2, 3, 0})));
}

TEST(MarshalWriter, StringWithEncodingMarkerAndNamesDeduplicated) {
  Tree tree;
  Node yes;
  yes.kind = Kind::True;
  // Both strings point to this one True node, yet 'T' is expected after each of them.
  const NodeId t = tree.add(yes);
  auto text = [&](std::string bytes) {
    Node s;
    s.kind = Kind::String;
    s.bytes = std::move(bytes);
    s.ivars.emplace_back("E", t);
    return tree.add(std::move(s));
  };
  Node obj;
  obj.kind = Kind::Object;
  obj.class_name = "RPG::BGM";
  obj.ivars.emplace_back("@name", text("a"));
  // The copy has the same class and variable name, so in the second object all the names should
  // turn into links.
  Node other = obj;
  other.ivars[0].second = text("b");
  Node list;
  list.kind = Kind::Array;
  list.items = {tree.add(obj), tree.add(other)};
  tree.root = tree.add(list);
  // The symbols are numbered as they appear: RPG::BGM is 0, @name is 1 and E is 2. As packed
  // integers these are 0, 6 and 7, the bytes that follow each ';' in the second object. The
  // lengths are packed too: 13 stands for the 8 bytes of the class name and 10 for the 5 bytes of
  // the variable.
  const std::string expected = bytes_of({4, 8, '[', 7, 'o', ':', 13}) + "RPG::BGM" + bytes_of({6, ':', 10}) + "@name" +
                               bytes_of({'I', '"', 6, 'a', 6, ':', 6, 'E', 'T'}) +
                               bytes_of({'o', ';', 0, 6, ';', 6, 'I', '"', 6, 'b', 6, ';', 7, 'T'});
  EXPECT_EQ(hex(write(tree)), hex(expected));
}

TEST(MarshalWriter, NonAsciiNamesCarryTheUtf8Marker) {
  Node obj;
  obj.kind = Kind::Object;
  obj.class_name = "\xc3\x89t\xc3\xa9";  // valid UTF-8
  const std::string marked = write(single(obj));
  // The class name has five bytes, hence the 10. The marker after it is one ivar, E with the value
  // true, and the final 0 is the object's own ivar count.
  EXPECT_EQ(hex(marked), hex(bytes_of({4, 8, 'o', 'I', ':', 10, 0xc3, 0x89, 't', 0xc3, 0xa9, 6, ':', 6, 'E', 'T', 0})));
  obj.class_name = "\xff";  // not UTF-8: left unmarked
  EXPECT_EQ(hex(write(single(obj))), hex(bytes_of({4, 8, 'o', ':', 6, 0xff, 0})));
}

TEST(MarshalWriter, SharedValuesAreWrittenInFull) {
  auto tree = read(slurp(kFixtureDir + "shared.bin"));
  ASSERT_TRUE(tree.ok());
  const std::string out = write(*tree);
  auto back = read(out);
  ASSERT_TRUE(back.ok()) << back.error().describe();
  const auto& items = (*back)[back->root].items;
  // Different ids show that the second place was written as a value of its own and not as a link.
  EXPECT_NE(items[0], items[1]);  // copies now
  EXPECT_EQ((*back)[items[0]].class_name, "RPG::AudioFile");
  EXPECT_EQ((*back)[items[1]].ivars.size(), 3u);
}

// Inputs the fuzzer once broke: what reads must write, read back and write the same.
TEST(MarshalWriter, FuzzFindingsRoundTripStably) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(kFixtureDir + "fuzz")) {
    const std::string name = entry.path().filename().string();
    auto tree = read(slurp(entry.path()));
    // Some inputs are rejected by the reader; those have nothing to write and are passed over.
    if (!tree.ok()) continue;
    const std::string once = write(*tree);
    auto again = read(once);
    ASSERT_TRUE(again.ok()) << name << ": " << again.error().describe();
    // The second writing is compared with the first and not with the input, because an input may
    // use links that the writer expands.
    EXPECT_EQ(hex(write(*again)), hex(once)) << name;
    ++checked;
  }
  // Without this the test would also pass if every input were rejected.
  EXPECT_GE(checked, 1);
}

// Runs Ruby's own loader on the original and on our rewrite and compares deeply.
TEST(MarshalWriter, RubyLoadsEveryRewriteAsTheOriginal) {
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ruby not on PATH";
  // The process id in the name keeps test runs at the same time out of each other's files.
  const fs::path out_dir = fs::temp_directory_path() / ("velk-marshal-" + std::to_string(::getpid()));
  fs::create_directories(out_dir);
  std::string pairs;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(kFixtureDir)) {
    // The folder also holds the comparison script and the fuzz inputs' folder, which this filter
    // skips.
    if (entry.path().extension() != ".bin") continue;
    const std::string name = entry.path().filename().string();
    auto tree = read(slurp(entry.path()));
    if (!tree.ok()) {
      // A cycle is the one reason for which a fixture may be refused; any other error is a
      // failure.
      EXPECT_EQ(tree.error().kind, ReadError::Kind::Cyclic) << name;
      continue;
    }
    const fs::path copy = out_dir / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Ruby opens it.
    std::ofstream(copy, std::ios::binary) << write(*tree);
    // Each original is directly followed by its rewrite, and all pairs go to a single Ruby
    // process.
    pairs += " '" + entry.path().string() + "' '" + copy.string() + "'";
    ++compared;
  }
  const std::string command = "ruby '" + kFixtureDir + "compare.rb'" + pairs + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  // The exit status carries the verdict, and the captured output, with Ruby's error text merged
  // in, explains a failure. Waiting for Ruby here also means that it has finished with the files
  // before they are removed.
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_GE(compared, 18);
  fs::remove_all(out_dir);
  EXPECT_GE(compared, 18);
}

}  // namespace
}  // namespace velk::marshal
