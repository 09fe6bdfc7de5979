/*
 * Screens text for valid UTF-8 and nesting depth before nlohmann's parser sees it, and turns a
 * failure at any step into an empty optional.
 */
#include "base/small_json.h"

#include "base/utf8.h"

namespace velk {

bool json_nesting_within(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character is no quote
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[1]]" passes, while "[[[" stops the scan at its third bracket.
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      // Brackets are not paired by kind: "[}" passes here and is left for the parser to reject.
      --depth;
    }
  }
  return true;
}

std::optional<nlohmann::json> parse_small_json(std::string_view text, const nlohmann::json::parser_callback_t& watch) {
  if (!is_valid_utf8(text) || !json_nesting_within(text, kMaxSmallJsonDepth)) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value; a JSON null is not one
  // and is returned.
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> read_small_json(const confined::ProjectFolder& project, std::string_view relative,
                                              const nlohmann::json::parser_callback_t& watch) {
  auto text = project.read_file(relative, kMaxSmallJsonBytes);
  if (!text) return std::nullopt;
  return parse_small_json(*text, watch);
}

}  // namespace velk
