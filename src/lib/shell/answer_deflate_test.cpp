#include "lib/shell/answer_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "lib/shell/inflate_for_test.h"

namespace velk::shell {
namespace {

// What the zlib form always was: one level-1 deflate of the whole body.
std::string zlib_in_one(std::string_view body) {
  uLongf size = compressBound(static_cast<uLong>(body.size()));
  std::string out(size, '\0');
  const int done = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                             static_cast<uLong>(body.size()), 1);
  out.resize(done == Z_OK ? size : 0);
  return out;
}

std::string text_of(size_t size) {
  std::string text;
  while (text.size() < size)
    text += "  - !ruby/object:RPG::EventCommand\n    code: 401\n    parameters: [\"Città «ß» 東京\"]\n";
  text.resize(size);
  return text;
}

std::string noise_of(size_t size) {
  std::mt19937 random(45);
  std::string noise(size, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  return noise;
}

// Noise that repeats every 20 KB: only a segment that looks back across its seam finds the repeat.
std::string repeats_of(size_t size) {
  const std::string block = noise_of(20 * 1024);
  std::string text;
  while (text.size() < size) text += block;
  text.resize(size);
  return text;
}

// The largest raw answers go in segments, yet inflate as one stream to the exact body, about as small as
// one deflate would make them; the zlib form stays one deflate, byte for byte.
TEST(AnswerDeflate, DeflatesLargeBodiesIntoOneStreamThatInflatesToTheBody) {
  constexpr size_t kSegment = kDeflateSegment;
  struct Case {
    const char* kind;
    std::string (*make)(size_t);
    size_t size;
  };
  const Case cases[] = {
      {"text", text_of, kDeflateThreshold},
      {"text", text_of, kDeflateThreshold + 1},
      {"noise", noise_of, kDeflateThreshold + 1},
      {"text", text_of, kSegment - 1},
      {"text", text_of, kSegment},
      {"text", text_of, kSegment + 1},
      {"noise", noise_of, kSegment + 1},
      {"repeats", repeats_of, kSegment + 1},
      {"text", text_of, 2 * kSegment},
      {"text", text_of, 2 * kSegment + 1},
      {"repeats", repeats_of, 2 * kSegment + 7},
      {"noise", noise_of, 3 * kSegment - 1},
      {"text", text_of, kDeflateInSegmentsFrom},
      {"text", text_of, kDeflateInSegmentsFrom + 1},
      {"repeats", repeats_of, kDeflateInSegmentsFrom + kSegment + 7},
      {"noise", noise_of, kDeflateInSegmentsFrom + 3 * kSegment - 1},
      {"text", text_of, 9 * kSegment + 12345},
      {"repeats", repeats_of, 9 * kSegment + 12345},
  };
  for (const Case& c : cases) {
    const std::string body = c.make(c.size);
    const std::string what = std::string(c.kind) + " of " + std::to_string(c.size);
    const std::string zlib = zlib_in_one(body);
    const std::optional<std::string> deflated = deflate_large_body(body, Deflate::Zlib);
    const std::optional<std::string> raw = deflate_large_body(body, Deflate::Raw);
    if (c.size <= kDeflateThreshold) {
      EXPECT_FALSE(deflated) << what;
      EXPECT_FALSE(raw) << what;
      continue;
    }
    ASSERT_TRUE(deflated && raw) << what;
    EXPECT_EQ(*deflated, zlib) << what;
    EXPECT_EQ(inflate_for_test(*raw, true), body) << what;
    const size_t segments = (c.size + kSegment - 1) / kSegment;
    if (c.size <= kDeflateInSegmentsFrom) {
      // Raw deflate is the zlib stream without its two-byte header and four-byte checksum.
      EXPECT_EQ(*raw, zlib.substr(2, zlib.size() - 6)) << what;
    } else {
      // A segment costs its own block header and a few bytes at its seam.
      EXPECT_LE(raw->size(), zlib.size() + 128 * segments) << what;
    }
  }
}

}  // namespace
}  // namespace velk::shell
