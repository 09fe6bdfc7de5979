#include "rvpacker/yaml_left_out.h"

#include <algorithm>
#include <vector>

#include "rvpacker/table_color_tone.h"

namespace velk::yaml {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kRowsKey = "  data:";
constexpr std::string_view kRowStart = "    - ";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }

std::string_view trim_left(std::string_view s) {
  const size_t i = s.find_first_not_of(' ');
  return i == npos ? std::string_view() : s.substr(i);
}

// A quoted scalar opening at s[0] closes on this line; `rest` gets what follows it.
bool closes_quoted(std::string_view s, std::string_view& rest) {
  const char quote = s[0];
  for (size_t i = 1; i < s.size(); ++i) {
    if (quote == '"' && s[i] == '\\') {
      ++i;
    } else if (s[i] == quote) {
      if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
        ++i;
        continue;
      }
      rest = s.substr(i + 1);
      return true;
    }
  }
  return false;
}

// A flow collection holding no quoted text closes on this line.
bool closes_flow(std::string_view s) {
  if (s.find_first_of("\"'") != npos) return false;
  int depth = 0;
  for (char c : s) {
    if (c == '[' || c == '{') ++depth;
    if ((c == ']' || c == '}') && --depth < 0) return false;
  }
  return depth == 0;
}

// Whether nothing on a line before a blanked entry goes on past it: no quoted scalar, flow
// collection or block scalar that a later line continues, and nothing the reader takes otherwise
// (tabs, carriage returns, complex keys, document ends). Doubtful lines count as going on.
bool ends_on_its_line(std::string_view line) {
  if (line.find_first_of("\t\r") != npos) return false;
  std::string_view s = trim_left(line);
  if (s.empty() || s[0] == '#' || (s[0] == '%' && s.size() == line.size())) return true;
  if (s.starts_with("...") || s[0] == '?') return false;
  if (s.starts_with("---")) s = s.substr(3);
  // The key, then its value.
  for (int part = 0; part < 2; ++part) {
    s = trim_left(s);
    while (s.starts_with("- ") || s == "-") s = trim_left(s.substr(1));
    while (!s.empty() && (s[0] == '!' || s[0] == '&')) {
      const size_t end = s.find(' ');
      s = end == npos ? std::string_view() : trim_left(s.substr(end));
    }
    if (s.empty() || s[0] == '#' || s[0] == '*') return true;
    if (s[0] == '"' || s[0] == '\'') {
      std::string_view rest;
      if (!closes_quoted(s, rest)) return false;
      s = trim_left(rest);
      if (s.empty() || s[0] == '#') return true;
      if (s[0] != ':') return false;
      s = s.substr(1);
      continue;
    }
    if (s[0] == '[' || s[0] == '{') return closes_flow(s);
    if (s[0] == '|' || s[0] == '>') return false;
    if (part == 1) return true;
    // A plain key and its value; else a key whose value is on later lines, or a plain scalar of
    // a sequence or carried over from the line before, none of which go on past a root key.
    const size_t colon = s.find(": ");
    if (colon == npos) return true;
    s = s.substr(colon + 1);
  }
  return true;
}

// "  name: 12": a whole number of the Table.
bool is_number_line(std::string_view line, std::string_view& name) {
  if (!line.starts_with("  ") || line.size() < 6 || !is_name_char(line[2])) return false;
  const size_t colon = line.find(": ", 2);
  if (colon == npos) return false;
  name = line.substr(2, colon - 2);
  const std::string_view number = line.substr(colon + 2);
  return std::all_of(name.begin(), name.end(), is_name_char) && !number.empty() && number.size() <= 18 &&
         std::all_of(number.begin(), number.end(), is_digit);
}

// "    - 0e01 1941" (words of hex digits, two or more) or "    - '0e01'" (one, quoted).
bool is_row_line(std::string_view line) {
  if (!line.starts_with(kRowStart)) return false;
  std::string_view row = line.substr(kRowStart.size());
  if (row.size() >= 3 && row.front() == '\'' && row.back() == '\'') {
    row = row.substr(1, row.size() - 2);
    return std::all_of(row.begin(), row.end(), is_hex);
  }
  bool spaced = false;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == ' ') {
      if (i == 0 || i + 1 == row.size() || row[i - 1] == ' ') return false;
      spaced = true;
    } else if (!is_hex(row[i])) {
      return false;
    }
  }
  return spaced;
}

// The lines of a Table entry after its key's line, from `at`: where they end (the start of the
// next root key's line, or the text's end), or none when a line is not of the writer's layout.
std::optional<size_t> table_end(std::string_view text, size_t at) {
  std::vector<std::string_view> names;
  bool in_rows = false;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    const std::string_view line = text.substr(at, newline == npos ? npos : newline - at);
    if (!line.empty() && (is_name_char(line[0]) || (line[0] >= 'A' && line[0] <= 'Z') || line[0] == '@')) return at;
    std::string_view name;
    if (in_rows && is_row_line(line)) {
      // One more row.
    } else if (line == kRowsKey || line == "  data: []") {
      name = "data";
      in_rows = line == kRowsKey;
    } else if (is_number_line(line, name)) {
      in_rows = false;
    } else {
      return std::nullopt;
    }
    if (!name.empty()) {
      if (std::find(names.begin(), names.end(), name) != names.end()) return std::nullopt;
      names.push_back(name);
    }
    if (newline == npos) return text.size();
    at = newline + 1;
  }
  return text.size();
}

// The root key a line holds a Table for, of those left out.
bool opens_left_out_table(std::string_view line, std::span<const std::string> keys) {
  // `<key>: !ruby/object:Table`, as the writer puts a Table under a key.
  if (!line.ends_with(rvpacker::kTableTag)) return false;
  const std::string_view head = line.substr(0, line.size() - rvpacker::kTableTag.size());
  if (!head.ends_with(": ")) return false;
  const std::string_view key = head.substr(0, head.size() - 2);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

std::optional<size_t> left_out_table_end(std::string_view text, std::string_view line, size_t next_line,
                                         std::span<const std::string> keys) {
  if (!opens_left_out_table(line, keys)) return std::nullopt;
  return table_end(text, next_line);
}

std::optional<std::string> blank_left_out_tables(std::string_view text, std::span<const std::string> keys) {
  std::optional<std::string> blanked;
  size_t copied = 0;  // of `text`, into `blanked`
  size_t found = 0;
  size_t at = 0;
  while (at < text.size() && found < keys.size()) {
    const size_t newline = text.find('\n', at);
    if (newline == npos) break;
    const std::string_view line = text.substr(at, newline - at);
    if (opens_left_out_table(line, keys)) {
      const auto end = left_out_table_end(text, line, newline + 1, keys);
      if (!end) break;
      if (!blanked) blanked.emplace().reserve(text.size());
      blanked->append(text.substr(copied, newline + 1 - copied));
      blanked->append(static_cast<size_t>(std::count(text.begin() + newline + 1, text.begin() + *end, '\n')), '\n');
      copied = *end;
      at = *end;
      ++found;
      continue;
    }
    if (!ends_on_its_line(line)) break;
    at = newline + 1;
  }
  if (blanked) blanked->append(text.substr(copied));
  return blanked;
}

}  // namespace velk::yaml
