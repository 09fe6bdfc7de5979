/*
 * Feeds fixture files and hand-built byte strings to read() and checks either the Tree it returns
 * or the kind, offset and text of the error. Most success tests go through read_ok() or
 * read_fixture(), then reach nodes by id: item() for a child of the root, encoding_of() for the
 * encoding kept among a node's ivars. Comparing ids instead of contents is how sharing is proved,
 * since two links to one value must yield the same id. The later tests attack the limits:
 * truncation, nesting, expansion through links, the symbol table and a large but legitimate dump.
 */
#include "rvpacker/marshal_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velk::marshal {
namespace {

using K = ReadError::Kind;

// A file that cannot be opened is a non-fatal failure, because a function returning a value cannot
// use ASSERT; the caller then gets an empty string. Binary mode matters, as newline translation on
// some platforms would alter the bytes.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/src/rvpacker/testdata/marshal/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// On failure this records the error text and hands back an empty Tree, so the calling test carries
// on and may report further failures that stem from the first one. describe() is evaluated just in
// the failing case, since a successful result has no error to read.
Tree read_ok(const std::string& bytes) {
  auto result = read(bytes);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().describe());
  return result.ok() ? std::move(result).value() : Tree{};
}

Tree read_fixture(const std::string& name) { return read_ok(fixture(name)); }

// The reference points into the tree, so it must not be used after that Tree is reassigned, which
// several tests do with their variable t.
const Node& item(const Tree& tree, size_t i) { return tree[tree[tree.root].items.at(i)]; }

// Taking ints lets character literals and values above 0x7f share one braced list without
// narrowing errors. When reading the lists below, note that Marshal stores small counts, indexes
// and integers offset by 5: 6 means 1, 7 means 2, 0 means 0 and 0xfa (-6) means -1. A byte from 1
// to 4 instead announces that many little-endian bytes.
std::string hex_bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The encoding ivar of a String-like node, as "E=true", "E=false", "encoding=NAME" or "".
std::string encoding_of(const Tree& tree, const Node& node) {
  for (const auto& [name, id] : node.ivars) {
    // The value is tested by kind, so anything other than true reads as "E=false".
    if (name == "E") return tree[id].kind == Kind::True ? "E=true" : "E=false";
    if (name == "encoding") return "encoding=" + tree[id].bytes;
  }
  return "";
}

TEST(MarshalReader, ImmediatesAndFixnums) {
  Tree t = read_fixture("immediates.bin");
  EXPECT_EQ(item(t, 0).kind, Kind::Nil);
  EXPECT_EQ(item(t, 1).kind, Kind::True);
  EXPECT_EQ(item(t, 2).kind, Kind::False);

  // Ruby stores 2^30 - 1 and beyond as Bignums; everything below is a Fixnum record.
  t = read_fixture("fixnums.bin");
  // The values sit on both sides of each change in encoded size. 122 is the largest that fits in
  // one byte (122 + 5 = 127) and -123 the smallest (-123 - 5 = -128); 255 to 256, -256 to -257 and
  // 65535 to 65536 each add a payload byte. The order must match the fixture, because the index is
  // the only link between them.
  const std::vector<int32_t> fixnums = {
      0,    1,    -1,    122,   123,    -123,    -124,           255,           256,
      -256, -257, 65535, 65536, -65536, 1 << 24, -(1 << 24) - 1, (1 << 30) - 1, -(1 << 30)};
  for (size_t i = 0; i < fixnums.size(); ++i) {
    EXPECT_EQ(item(t, i).kind, Kind::Fixnum) << i;
    EXPECT_EQ(item(t, i).fixnum, fixnums[i]) << i;
  }
  // The two items after the Fixnums are Bignums, whose sign is kept apart from the little-endian
  // magnitude: -2^31 is the negative flag plus the bytes of 2^31.
  EXPECT_EQ(item(t, fixnums.size()).kind, Kind::Bignum);  // 2^31 - 1
  EXPECT_EQ(item(t, fixnums.size()).bytes, hex_bytes({0xff, 0xff, 0xff, 0x7f}));
  EXPECT_TRUE(item(t, fixnums.size() + 1).negative);  // -2^31
  EXPECT_EQ(item(t, fixnums.size() + 1).bytes, hex_bytes({0, 0, 0, 0x80}));
}

TEST(MarshalReader, LongFixnumFormsBeyond32BitsBecomeBignums) {
  struct Case {
    std::string bytes;
    bool negative;
    std::string magnitude;
  };
  // The first two are 2^31 and 2^32 - 1, too large for a signed 32-bit value. In the third, 0xfc
  // is -4, a negative number with four payload bytes; all zero they mean 0 - 2^32. Its magnitude
  // 2^32 needs five bytes and is padded to six, because Bignum magnitudes come in 16-bit words.
  const std::vector<Case> cases = {
      {hex_bytes({4, 8, 'i', 4, 0, 0, 0, 0x80}), false, hex_bytes({0, 0, 0, 0x80})},
      {hex_bytes({4, 8, 'i', 4, 0xff, 0xff, 0xff, 0xff}), false, hex_bytes({0xff, 0xff, 0xff, 0xff})},
      {hex_bytes({4, 8, 'i', 0xfc, 0, 0, 0, 0}), true, hex_bytes({0, 0, 0, 0, 1, 0})},
  };
  for (const auto& c : cases) {
    Tree t = read_ok(c.bytes);
    EXPECT_EQ(t[t.root].kind, Kind::Bignum);
    EXPECT_EQ(t[t.root].negative, c.negative);
    EXPECT_EQ(t[t.root].bytes, c.magnitude);
  }
}

TEST(MarshalReader, Bignums) {
  Tree t = read_fixture("bignums.bin");
  // 2^62 and -2^63 in four words; 2^64 needs five; bytes are kept as stored.
  EXPECT_FALSE(item(t, 0).negative);
  EXPECT_EQ(item(t, 0).bytes, hex_bytes({0, 0, 0, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(item(t, 1).bytes, hex_bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(item(t, 2).negative);
  EXPECT_EQ(item(t, 2).bytes, hex_bytes({0, 0, 0, 0, 0, 0, 0, 0x80}));
  // The magnitude here is 2^63 + 1, so losing the low byte or reversing the order would show.
  EXPECT_EQ(item(t, 3).bytes, hex_bytes({1, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(item(t, 4).bytes.size(), 14u);
}

TEST(MarshalReader, FloatTextsAreKeptAsStored) {
  Tree t = read_fixture("floats.bin");
  // Comparing text rather than numbers keeps the sign of "-0" visible and lets "nan" be checked,
  // which as a number would not equal itself.
  const std::vector<std::string> texts = {"1.5", "-0", "inf", "-inf", "nan", "0.1", "1e21", "1.5e-7", "3"};
  ASSERT_EQ(t[t.root].items.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(item(t, i).kind, Kind::Float);
    EXPECT_EQ(item(t, i).bytes, texts[i]);
  }
  // The old form: decimal text, NUL, mantissa bytes. Read without error, bytes intact.
  t = read_fixture("old_float.bin");
  // The explicit length of 22 is 19 characters of text, the NUL and two mantissa bytes; without it
  // the literal would stop at the NUL.
  EXPECT_EQ(item(t, 0).bytes, std::string("0.80000000000000004\0\x99\x9a", 22));
}

TEST(MarshalReader, StringsKeepBytesAndEncodings) {
  Tree t = read_fixture("strings.bin");
  struct Expect {
    std::string bytes;
    std::string encoding;
  };
  const std::vector<Expect> expected = {
      {"plain ascii", "E=true"},
      {"utf-8 text \xc3\xa9", "E=true"},
      {"us-ascii", "E=false"},
      {std::string("binary \xff\0", 9), ""},
      {"\x83\x56\x83\x74\x83\x67", "encoding=Shift_JIS"},
      {"\x82\xe0\x82\xa4\x88\xea\x82\xc2", "encoding=Shift_JIS"},
      {"", "E=true"},
  };
  ASSERT_EQ(t[t.root].items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(item(t, i).kind, Kind::String) << i;
    EXPECT_EQ(item(t, i).bytes, expected[i].bytes) << i;
    EXPECT_EQ(encoding_of(t, item(t, i)), expected[i].encoding) << i;
  }
}

TEST(MarshalReader, SymbolsAndSymbolLinks) {
  Tree t = read_fixture("symbols.bin");
  const auto& items = t[t.root].items;
  EXPECT_EQ(item(t, 0).kind, Kind::Symbol);
  EXPECT_EQ(item(t, 0).bytes, "none");
  EXPECT_EQ(item(t, 1).bytes, "rain");
  EXPECT_EQ(item(t, 2).bytes, "storm");
  EXPECT_EQ(items[3], items[0]);  // the link reaches the same symbol
  EXPECT_EQ(item(t, 4).bytes, "\xc3\xa9");
  EXPECT_EQ(encoding_of(t, item(t, 4)), "E=true");
  const Node& hash = item(t, 5);
  // Hash items are flat, key then value, so four items are two pairs and the odd indexes are
  // values.
  ASSERT_EQ(hash.items.size(), 4u);
  EXPECT_EQ(t[hash.items[0]].bytes, "a");
  EXPECT_EQ(t[hash.items[1]].fixnum, 1);
  EXPECT_EQ(t[hash.items[3]].kind, Kind::Symbol);
  EXPECT_EQ(hash.items[3], hash.items[0]);  // :a as key and as value
}

TEST(MarshalReader, HashWithDefaultStructAndRegexp) {
  Tree t = read_fixture("hash_default.bin");
  const Node& hash = t[t.root];
  EXPECT_EQ(hash.kind, Kind::Hash);
  ASSERT_TRUE(hash.hash_default.has_value());
  // The default lives in its own field, so it does not add to the four items checked next.
  EXPECT_EQ(t[*hash.hash_default].fixnum, 7);
  ASSERT_EQ(hash.items.size(), 4u);
  EXPECT_EQ(t[hash.items[1]].bytes, "one");
  EXPECT_EQ(t[hash.items[2]].bytes, "two");

  t = read_fixture("struct.bin");
  EXPECT_EQ(t[t.root].kind, Kind::Struct);
  EXPECT_EQ(t[t.root].class_name, "Point");
  // Struct members are held in ivars in stored order, under their plain names without an "@".
  ASSERT_EQ(t[t.root].ivars.size(), 2u);
  EXPECT_EQ(t[t.root].ivars[0].first, "x");
  EXPECT_EQ(t[t[t.root].ivars[0].second].fixnum, 3);
  EXPECT_EQ(t[t[t.root].ivars[1].second].bytes, "four");

  t = read_fixture("regexp.bin");
  EXPECT_EQ(item(t, 0).kind, Kind::Regexp);
  EXPECT_EQ(item(t, 0).bytes, "ab+c");
  EXPECT_EQ(item(t, 0).regexp_options, 3);  // i | x
  EXPECT_EQ(encoding_of(t, item(t, 0)), "E=false");
  EXPECT_EQ(encoding_of(t, item(t, 1)), "E=true");
  EXPECT_EQ(encoding_of(t, item(t, 2)), "encoding=Shift_JIS");
  EXPECT_EQ(encoding_of(t, item(t, 3)), "encoding=Shift_JIS");  // a link to the name
  EXPECT_EQ(t[t.root].items[4], t[t.root].items[2]);
}

TEST(MarshalReader, ObjectsAndUserDefinedDumps) {
  Tree t = read_fixture("object.bin");
  const Node& command = t[t.root];
  EXPECT_EQ(command.kind, Kind::Object);
  EXPECT_EQ(command.class_name, "RPG::EventCommand");
  ASSERT_EQ(command.ivars.size(), 3u);
  EXPECT_EQ(command.ivars[0].first, "@code");
  EXPECT_EQ(t[command.ivars[0].second].fixnum, 101);
  EXPECT_EQ(command.ivars[2].first, "@parameters");
  EXPECT_EQ(t[command.ivars[2].second].items.size(), 4u);

  t = read_fixture("objects.bin");
  EXPECT_EQ(item(t, 1).class_name, "RPG::AudioFile");  // through a symbol link
  EXPECT_EQ(item(t, 1).ivars[2].first, "@pitch");
  EXPECT_EQ(t[item(t, 1).ivars[2].second].fixnum, 50);

  t = read_fixture("user_defined.bin");
  EXPECT_EQ(item(t, 0).kind, Kind::UserDefined);
  EXPECT_EQ(item(t, 0).class_name, "Table");
  // The length follows the same pattern as the large Table dump below: 20 bytes, then two for each
  // of six cells.
  EXPECT_EQ(item(t, 0).bytes.size(), 20u + 6 * 2);
  EXPECT_EQ(item(t, 1).class_name, "Color");
  EXPECT_EQ(item(t, 1).bytes.size(), 32u);
  EXPECT_EQ(item(t, 2).class_name, "Tone");
}

TEST(MarshalReader, NameWrappers) {
  Tree t = read_fixture("user_marshal.bin");
  EXPECT_EQ(t[t.root].kind, Kind::UserMarshal);
  EXPECT_EQ(t[t.root].class_name, "Pair");
  // A wrapper node carries the name in class_name and the wrapped value as its single item, so
  // contents are one step further down.
  EXPECT_EQ(t[t[t.root].items.at(0)].kind, Kind::Array);

  // 'I' outside 'e': the encoding belongs to the extended value, so it sits on the wrapper.
  t = read_fixture("extended.bin");
  EXPECT_EQ(t[t.root].kind, Kind::Extended);
  EXPECT_EQ(t[t.root].class_name, "Marker");
  EXPECT_EQ(t[t[t.root].items.at(0)].bytes, "plain");
  EXPECT_EQ(encoding_of(t, t[t.root]), "E=true");

  t = read_fixture("user_class.bin");
  EXPECT_EQ(item(t, 0).kind, Kind::UserClass);
  EXPECT_EQ(item(t, 0).class_name, "TaggedString");
  EXPECT_EQ(item(t, 1).class_name, "TaggedArray");
  EXPECT_EQ(t[item(t, 1).items.at(0)].items.size(), 2u);

  t = read_fixture("class_module.bin");
  EXPECT_EQ(item(t, 0).kind, Kind::Class);
  EXPECT_EQ(item(t, 0).bytes, "String");
  EXPECT_EQ(item(t, 1).kind, Kind::Module);
  EXPECT_EQ(item(t, 2).bytes, "RPG::AudioFile");

  // 'd' and the old 'M' do not come from plain Ruby values.
  t = read_ok(hex_bytes({4, 8, '[', 7, 'd', ':', 6, 'X', '[', 0, 'M', 6, 'Y'}));
  EXPECT_EQ(item(t, 0).kind, Kind::Data);
  EXPECT_EQ(item(t, 0).class_name, "X");
  EXPECT_EQ(t[item(t, 0).items.at(0)].kind, Kind::Array);
  EXPECT_EQ(item(t, 1).kind, Kind::Module);
  EXPECT_EQ(item(t, 1).bytes, "Y");
}

TEST(MarshalReader, SharedReferencesStayShared) {
  Tree t = read_fixture("shared.bin");
  const auto& items = t[t.root].items;
  EXPECT_EQ(items[0], items[1]);                 // the same AudioFile object
  EXPECT_EQ(items[2], t[items[3]].items.at(0));  // the same String
  EXPECT_EQ(items[4], items[5]);                 // Ruby links equal Floats too
  EXPECT_EQ(t[items[0]].kind, Kind::Object);

  // An encoding name String is itself linked when repeated: the link must land on it.
  t = read_fixture("strings.bin");
  EXPECT_EQ(encoding_of(t, item(t, 5)), "encoding=Shift_JIS");

  // A link to a value wrapped by 'C' reaches the wrapper.
  t = read_ok(hex_bytes({4, 8, '[', 7, 'C', ':', 6, 'S', '"', 6, 'a', '@', 6}));
  // The outer array is object 0 and the 'C' value object 1, so '@' 6 asks for index 1. Were the
  // wrapped String to take that index, the ids would differ.
  EXPECT_EQ(t[t.root].items[0], t[t.root].items[1]);
  EXPECT_EQ(item(t, 1).kind, Kind::UserClass);
}

struct FaultCase {
  const char* name;
  std::string bytes;
  K kind;
  std::string text;  // describe(), or empty to check the kind only
};

TEST(MarshalReader, Faults) {
  // A length of 2^31 - 1 in five bytes. The cases using it have almost no data behind it and must
  // end as UnexpectedEof.
  const std::string big_length = hex_bytes({4, 0xff, 0xff, 0xff, 0x7f});
  // Offsets count from the start of the header. The overlong string fails as one read at 8 (2
  // header bytes, the tag, 5 length bytes), while the overlong array first consumes its '0' at 8
  // and fails looking for the next value at 9. In "symbol link past table", ';' 6 asks for index 1
  // when just index 0 exists. In the last case the String is already object 0 while its ivars are
  // read, so '@' 0 is a cycle and not an unknown link.
  const std::vector<FaultCase> cases = {
      {"empty", "", K::UnexpectedEof, "UnexpectedEof { offset: 0 }"},
      {"one byte", hex_bytes({4}), K::UnexpectedEof, "UnexpectedEof { offset: 1 }"},
      {"version 4.9", hex_bytes({4, 9, '0'}), K::InvalidHeader, "InvalidHeader"},
      {"version 3.8", hex_bytes({3, 8, '0'}), K::InvalidHeader, "InvalidHeader"},
      {"bad type byte", hex_bytes({4, 8, 'Z'}), K::InvalidTag, "InvalidTag { tag: 0x5a, offset: 2 }"},
      {"bad nested byte", hex_bytes({4, 8, '[', 7, '0', 0xfe}), K::InvalidTag, "InvalidTag { tag: 0xfe, offset: 5 }"},
      {"class name not a symbol", hex_bytes({4, 8, 'o', '"', 6, 'X', 0}), K::InvalidTag,
       "InvalidTag { tag: 0x22, offset: 3 }"},
      {"symbol link with encoding", hex_bytes({4, 8, 'o', ':', 6, 'X', 6, 'I', ';', 0}), K::InvalidTag,
       "InvalidTag { tag: 0x3b, offset: 8 }"},
      {"unknown symbol link", hex_bytes({4, 8, ';', 0}), K::UnknownSymbolLink, "UnknownSymbolLink { index: 0 }"},
      {"symbol link past table", hex_bytes({4, 8, '[', 7, ':', 6, 'a', ';', 6}), K::UnknownSymbolLink,
       "UnknownSymbolLink { index: 1 }"},
      {"unknown object link", hex_bytes({4, 8, '@', 0}), K::UnknownObjectLink, "UnknownObjectLink { index: 0 }"},
      {"negative object link", hex_bytes({4, 8, '[', 6, '@', 0xfa}), K::UnknownObjectLink,
       "UnknownObjectLink { index: -1 }"},
      {"negative string length", hex_bytes({4, 8, '"', 0xfa}), K::LengthOverflow, "LengthOverflow { offset: 3 }"},
      {"negative array length", hex_bytes({4, 8, '[', 0xfe, 0, 0x80}), K::LengthOverflow, ""},
      {"string longer than the data", hex_bytes({4, 8, '"'}) + big_length + "abc", K::UnexpectedEof,
       "UnexpectedEof { offset: 8 }"},
      {"array longer than the data", hex_bytes({4, 8, '['}) + big_length + "0", K::UnexpectedEof,
       "UnexpectedEof { offset: 9 }"},
      {"hash longer than the data", hex_bytes({4, 8, '{'}) + big_length, K::UnexpectedEof, ""},
      {"object with too many ivars", hex_bytes({4, 8, 'o', ':', 6, 'X'}) + big_length, K::UnexpectedEof, ""},
      {"bignum longer than the data", hex_bytes({4, 8, 'l', '+'}) + big_length, K::UnexpectedEof, ""},
      {"cyclic array", fixture("cyclic_array.bin"), K::Cyclic, "Cyclic { index: 0, offset: 4 }"},
      {"cyclic object", fixture("cyclic_object.bin"), K::Cyclic, ""},
      {"hash default is the hash", hex_bytes({4, 8, '}', 0, '@', 0}), K::Cyclic, ""},
      {"ivars on nil", hex_bytes({4, 8, 'I', '0', 6, ':', 6, 'E', 'T'}), K::Unsupported,
       "Unsupported(\"instance variables on a value that cannot hold them\")"},
      {"ivars on a link", hex_bytes({4, 8, '[', 7, '"', 0, 'I', '@', 6, 6, ':', 6, 'E', 'T'}), K::Unsupported, ""},
      {"ivar linking to its owner", hex_bytes({4, 8, 'I', '"', 0, 6, ':', 6, 'E', '@', 0}), K::Cyclic, ""},
  };
  for (const auto& c : cases) {
    auto result = read(c.bytes);
    // Fatal, because the lines below read error(), which is there only when the read failed.
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().kind, c.kind) << c.name << ": " << result.error().describe();
    if (!c.text.empty()) {
      EXPECT_EQ(result.error().describe(), c.text) << c.name;
    }
  }
}

TEST(MarshalReader, EveryTruncationIsUnexpectedEof) {
  for (const char* name : {"fixnums.bin", "strings.bin", "symbols.bin", "object.bin", "shared.bin", "user_defined.bin",
                           "hash_default.bin", "regexp.bin", "extended.bin"}) {
    // A fixture added here must end exactly where its document ends. Bytes after the document are
    // ignored, so cutting just those would still read successfully and fail the test.
    const std::string bytes = fixture(name);
    ASSERT_TRUE(read(bytes).ok()) << name;
    for (size_t n = 0; n < bytes.size(); ++n) {
      auto result = read(std::string_view(bytes).substr(0, n));
      ASSERT_FALSE(result.ok()) << name << " cut at " << n;
      EXPECT_EQ(result.error().kind, K::UnexpectedEof) << name << " cut at " << n << ": " << result.error().describe();
      EXPECT_LE(result.error().offset, n) << name;
    }
  }
}

TEST(MarshalReader, DepthBombs) {
  // Plain nesting.
  std::string nested = hex_bytes({4, 8});
  // Each level costs two bytes, one array holding one item, so a small input would nest 100000
  // deep if it were followed.
  for (int i = 0; i < 100000; ++i) nested += hex_bytes({'[', 6});
  nested += "0";
  auto result = read(nested);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, K::TooDeep);

  // Exactly the limit reads, even with an 'I' record at every level; one more does not.
  for (const std::string& level : {hex_bytes({'[', 6}), hex_bytes({'I', '[', 6})}) {
    std::string deepest = hex_bytes({4, 8});
    // The innermost nil counts as a level too, so kMaxDepth - 1 arrays plus the nil give a height
    // of exactly kMaxDepth.
    for (int i = 0; i < kMaxDepth - 1; ++i) deepest += level;
    deepest += "0";
    // An 'I' record puts its ivars after the value, so the closing parts are appended once the
    // whole nest is written. Plain levels have none, and the condition then skips the loop.
    for (int i = 0; i < kMaxDepth - 1 && level[0] == 'I'; ++i) {
      deepest += hex_bytes({6, ':', 6, 'a', '0'});  // one ivar a = nil per 'I'
    }
    EXPECT_TRUE(read(deepest).ok()) << level.size();
    // Drops the two header bytes and puts a new header and one more array in front, for a height
    // of kMaxDepth + 1.
    auto too_deep = read(hex_bytes({4, 8, '[', 6}) + deepest.substr(2));
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error().kind, K::TooDeep);
  }

  // Shallow in the file, deep once links are expanded: each step nests 300 arrays
  // around a link to the previous step's outermost array.
  std::string chained = hex_bytes({4, 8, '[', 7});
  for (int i = 0; i < 300; ++i) chained += hex_bytes({'[', 6});
  chained += "0";
  for (int i = 0; i < 300; ++i) chained += hex_bytes({'[', 6});
  // The root is object 0, so index 1 is the first step's outermost array. Expanded, the height is
  // 1 + 300 + 300 + 1 = 602, over the limit of 512, though the file itself never nests beyond 302.
  chained += hex_bytes({'@', 1 + 5});  // the first step's outermost array
  result = read(chained);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, K::TooDeep);
}

TEST(MarshalReader, ExpansionBombsAreRefused) {
  // Each level is an Array of the previous level twice: 2^60 values once expanded.
  std::string links = hex_bytes({4, 8, '[', 60 + 5});
  links += hex_bytes({'[', 7, '0', '0'});
  for (int level = 1; level < 60; ++level) {
    // Nils take no object index, so the array of level n is object n + 1; level - 1 + 6 is
    // therefore the previous level's index plus the offset of 5. The largest value is 64, still a
    // one-byte number. The height stays near 62, so the depth limit does not apply and the
    // expansion budget has to refuse it.
    links += hex_bytes({'[', 7, '@', level - 1 + 6, '@', level - 1 + 6});
  }
  auto result = read(links);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, K::Unsupported) << result.error().describe();

  // One long class name, then many objects naming it through a symbol link.
  std::string names = hex_bytes({4, 8, '[', 3, 0x41, 0x0d, 3});  // 200000 + 1 items
  names += hex_bytes({'o', ':', 2, 0x00, 0x04}) + std::string(1024, 'N') + hex_bytes({0});
  // Each object is four bytes: symbol 0 as its class and no ivars. With the 1024-byte name counted
  // at each use, about 800 KB of input stands for some 200 MB.
  for (int i = 0; i < 200000; ++i) names += hex_bytes({'o', ';', 0, 0});
  result = read(names);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, K::Unsupported);
}

TEST(MarshalReader, SymbolTableIsBounded) {
  // An Object with one new ivar name per entry, one more than the table holds.
  const size_t count = kMaxSymbols + 1;
  // The trailing 3 says the ivar count follows in three bytes; 2^18 + 1 is written as 01 00 04.
  std::string bytes = hex_bytes({4, 8, 'o', ':', 6, 'C', 3});
  bytes +=
      hex_bytes({static_cast<int>(count & 0xff), static_cast<int>((count >> 8) & 0xff), static_cast<int>(count >> 16)});
  bytes.reserve(bytes.size() + count * 4);
  // The text is the same each time, but each ':' record defines a symbol and takes its own table
  // entry. The class name C has used one already.
  for (size_t i = 0; i < count; ++i) bytes += hex_bytes({':', 6, 'a', '0'});
  auto result = read(bytes);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().describe(), "SymbolTableFull");
}

TEST(MarshalReader, LargeTableDumpReads) {
  // A 500 x 500 x 3 map Table: one user-defined dump of about 1.5 MB.
  const int cells = 500 * 500 * 3;
  std::string dump(20 + cells * 2, '\x01');
  // The 10 is the five letters of the name plus 5, and the 3 introduces a three-byte length:
  // 1500020 is 0x16e374, stored as 74 e3 16. The dump is large but not shared, so the expansion
  // budget must let it through.
  std::string bytes = hex_bytes({4, 8, 'u', ':', 10, 'T', 'a', 'b', 'l', 'e', 3});
  const size_t n = dump.size();
  bytes += hex_bytes({static_cast<int>(n & 0xff), static_cast<int>((n >> 8) & 0xff), static_cast<int>(n >> 16)});
  bytes += dump;
  Tree t = read_ok(bytes);
  EXPECT_EQ(t[t.root].bytes.size(), n);
}

TEST(MarshalReader, TrailingBytesAreIgnoredAsRubyDoes) {
  Tree t = read_ok(hex_bytes({4, 8, 'i', 6, 'x', 'y'}));
  EXPECT_EQ(t[t.root].fixnum, 1);
}

}  // namespace
}  // namespace velk::marshal
