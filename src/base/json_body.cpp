#include "base/json_body.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "base/utf8.h"

namespace velk {
namespace {

using nlohmann::json;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What numbers, true, false and null are made of. (The reference reader takes a zero byte for
// the end of its input, so a slice must never hold one.)
bool is_scalar_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
}

// Whether any of the eight bytes is a quote, a backslash, a control character or not ASCII:
// the bytes a string's plain run cannot hold.
bool word_needs_a_look(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  const auto has_zero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t below_space = (v - kOnes * 0x20) & ~v & kHighs;
  return ((v & kHighs) | has_zero(v ^ (kOnes * '"')) | has_zero(v ^ (kOnes * '\\')) | below_space) != 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class BodyReader {
 public:
  explicit BodyReader(std::string_view text) : text_(text) {}

  std::optional<json> object() {
    json result = json::object();
    ++at_;  // '{'
    skip_space();
    if (peek('}')) return finish(std::move(result));
    for (;;) {
      if (!peek('"')) return std::nullopt;
      auto key = string();
      if (!key) return std::nullopt;
      skip_space();
      if (!peek(':')) return std::nullopt;
      ++at_;
      skip_space();
      auto value = member_value();
      if (!value) return std::nullopt;
      result[std::move(*key)] = std::move(*value);
      skip_space();
      if (peek('}')) return finish(std::move(result));
      if (!peek(',')) return std::nullopt;
      ++at_;
      skip_space();
    }
  }

  void skip_space() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
  }

  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

 private:
  // After the object's closing brace only blanks may follow, up to the end or (as the reference
  // reader has it) a zero byte.
  std::optional<json> finish(json result) {
    ++at_;
    skip_space();
    if (at_ != text_.size() && text_[at_] != '\0') return std::nullopt;
    return result;
  }

  std::optional<json> member_value() {
    if (peek('"')) {
      auto text = string();
      if (!text) return std::nullopt;
      return json(std::move(*text));
    }
    const size_t start = at_;
    if (!skip_value()) return std::nullopt;
    json value = json::parse(text_.substr(start, at_ - start), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  }

  // Steps over a value that is not a string without reading it: a container up to its matching
  // bracket (strings inside skipped whole), a number or literal over the characters it may hold.
  // Whether it is well formed is for the reader of the slice to tell.
  bool skip_value() {
    if (!peek('{') && !peek('[')) {
      while (at_ < text_.size() && is_scalar_char(text_[at_])) ++at_;
      return true;
    }
    size_t depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        if (!skip_string()) return false;
        continue;
      }
      ++at_;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return true;
    }
    return false;
  }

  bool skip_string() {
    for (++at_; at_ < text_.size(); ++at_) {
      if (text_[at_] == '\\') {
        ++at_;
      } else if (text_[at_] == '"') {
        ++at_;
        return true;
      }
    }
    return false;
  }

  // At a quote: the string's text, its plain runs copied whole.
  std::optional<std::string> string() {
    std::string out;
    size_t run = ++at_;
    const size_t size = text_.size();
    for (;;) {
      while (at_ + 8 <= size && !word_needs_a_look(text_.data() + at_)) at_ += 8;
      if (at_ >= size) return std::nullopt;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c >= 0x80) {
        const Utf8Char decoded = decode_utf8(text_, at_);
        if (decoded.length == 0) return std::nullopt;
        at_ += decoded.length;
        continue;
      }
      if (c >= 0x20 && c != '"' && c != '\\') {
        ++at_;
        continue;
      }
      if (c < 0x20) return std::nullopt;
      out.append(text_.substr(run, at_ - run));
      if (c == '"') {
        ++at_;
        return out;
      }
      if (!escape(out)) return std::nullopt;
      run = at_;
    }
  }

  // At a backslash: appends what the escape stands for.
  bool escape(std::string& out) {
    ++at_;
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        return false;
    }
  }

  // Four hex digits after "\u"; a surrogate must come as a high and low pair.
  bool unicode_escape(std::string& out) {
    auto unit = code_unit();
    if (!unit) return false;
    uint32_t code = *unit;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (text_.substr(at_, 2) != "\\u") return false;
      at_ += 2;
      auto low = code_unit();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  std::optional<uint32_t> code_unit() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(text_[at_++]);
      if (digit < 0) return std::nullopt;
      unit = (unit << 4) | static_cast<uint32_t>(digit);
    }
    return unit;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::optional<json> parse_json_body(std::string_view body) {
  // The reference reader skips one byte-order mark at the start; so does this one.
  BodyReader reader(body.starts_with("\xEF\xBB\xBF") ? body.substr(3) : body);
  reader.skip_space();
  if (reader.peek('{')) return reader.object();
  json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace velk
