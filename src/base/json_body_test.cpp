/*
 * Holds the body reader and the JSON string writer to nlohmann's behaviour by giving both sides
 * the same input and comparing the outcomes. Expected values come from the library while the test
 * runs, or from the text a body was built from, so a new case needs only its input.
 */
#include "base/json_body.h"

#include <gtest/gtest.h>

#include "base/json_string.h"

namespace velk {
namespace {

using nlohmann::json;

// The body reader must accept what nlohmann's reader accepts, with the same value, and refuse
// what it refuses.
TEST(JsonBody, AgreesWithTheReferenceReader) {
  // Raw literals hand their backslashes to the reader as JSON escapes, while ordinary ones place
  // the bytes themselves. Bodies with a zero byte give their length, as a view made from a plain
  // pointer would stop there. The two headings only sort the cases; the library's verdict is what
  // counts.
  const std::string_view bodies[] = {
      // accepted
      R"({})",
      " \t\r\n{ } \n",
      R"({"projectPath":"/p","relativePath":"YAML/Map001.yaml","content":"a: 1\nb: \"x\"\n"})",
      R"({"s":"\"\\\/\b\f\n\r\t\u0041\u00e9\u20AC\ud83d\ude00\u0000"})",
      "{\"s\":\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \x7F\"}",
      R"({"n":-1.5e3,"i":18446744073709551615,"j":-9223372036854775808,"t":true,"f":false,"z":null})",
      R"({"o":{"a":[1,"]}",{"b":"\"{"}]},"a":[[],{}],"after":"x"})",
      R"({"a":1,"a":2})",
      "\xEF\xBB\xBF{\"a\":\"b\"}",
      R"(["not", "an", "object"])",
      R"("text")",
      "{\"exactly eight...\":\"12345678\",\"k\":\"1234567\"}",
      // refused
      "",
      "{",
      R"({"a":})",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({a:1})",
      R"({"a":1} x)",
      R"({"a":"b"}})",
      R"({"a":"unterminated})",
      "{\"a\":\"tab\there\"}",
      "{\"a\":\"\x01\"}",
      R"({"a":"\x"})",
      R"({"a":"\u12"})",
      R"({"a":"\u12G4"})",
      R"({"a":"\udc00"})",
      R"({"a":"\ud800"})",
      R"({"a":"\ud800\u0041"})",
      "{\"a\":\"\xC3\"}",
      "{\"a\":\"\xC0\xAF\"}",
      "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}",
      R"({"a":tru})",
      R"({"a":01})",
      R"({"a":[1,2})",
      R"({"a":[1,2]]})",
      R"({"a":{"b":1]})",
      R"({"a":"x" "b":"y"})",
      "\xEF\xBB{}",
      "\xEF\xBB\xBF\xEF\xBB\xBF{}",
      "\xEF\xBB\xBF\xEF\xBB\xBF\"x\"",
      std::string_view("{} \0 ignored", 12),
      std::string_view("{\"a\":4\0}", 8),
      std::string_view("{\"a\":[4\0]}", 10),
  };
  for (std::string_view body : bodies) {
    // With exceptions off, a body that is not JSON comes back as a discarded value, so refusals
    // can be compared too.
    const json expected = json::parse(body, nullptr, /*allow_exceptions=*/false);
    const std::optional<json> read = parse_json_body(body);
    if (expected.is_discarded()) {
      EXPECT_FALSE(read.has_value()) << body;
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences the result.
      ASSERT_TRUE(read.has_value()) << body;
      EXPECT_EQ(*read, expected) << body;
    }
  }
}

// A file's text comes as one long string with an escape on every line.
TEST(JsonBody, LongTextWithEscapesOnEveryLine) {
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    // The quotes, tab, backslash and newline all become escapes in the body. Between the quotes
    // stand 6 to 10 plain bytes, so these runs fall both short of and beyond the reader's
    // eight-byte step.
    text += "  - \"line " + std::to_string(i) + "\" \xE3\x81\x82\t\\ end\n";
  }
  const std::string body = json{{"projectPath", "/p"}, {"content", text}}.dump();
  const std::optional<json> read = parse_json_body(body);
  ASSERT_TRUE(read.has_value());
  // Compared with the text itself, not with a second parse.
  EXPECT_EQ((*read)["content"].get<std::string>(), text);
}

// Answers are written as nlohmann writes them, byte for byte.
TEST(JsonString, WritesWhatTheReferenceWriterWrites) {
  // The length of 11 keeps the zero byte and what follows it. In "1234567\"1234567\n12345678" the
  // escaped characters are the 8th and 16th bytes, with exactly eight plain bytes after them.
  const std::string texts[] = {
      "",
      "plain text of more than eight bytes",
      "\"quoted\" and \\ backslashed",
      "every control: \b\f\n\r\t\x01\x1f\x7f",
      std::string("a zero\0byte", 11),
      "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
      "1234567\"1234567\n12345678",
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ+/==",
  };
  for (const std::string& text : texts) {
    // Starting from "[" shows that the writer appends and leaves earlier output in place.
    std::string written = "[";
    append_json_string(written, text);
    EXPECT_EQ(written, "[" + json(text).dump()) << text;
  }
}

}  // namespace
}  // namespace velk
