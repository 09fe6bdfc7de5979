#pragma once
// The small JSON files of a project (the sync record, the runner's settings), read so that
// a hostile one costs next to nothing: a file larger than `kMaxSmallJsonBytes`, or one whose
// arrays and objects nest deeper than `kMaxSmallJsonDepth`, is taken for an unreadable one
// before it is parsed.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/confined_files.h"

namespace velk {

inline constexpr uint64_t kMaxSmallJsonBytes = uint64_t{1} << 20;
inline constexpr int kMaxSmallJsonDepth = 64;

// Whether the arrays and objects of the text nest at most `limit` deep; brackets inside
// strings do not count.
bool json_nesting_within(std::string_view text, int limit);

// The one JSON value of the text (white space around it allowed); none when the text is not
// UTF-8, nests too deep or is not JSON. `watch` sees the parse as nlohmann's callback does.
std::optional<nlohmann::json> parse_small_json(std::string_view text,
                                               const nlohmann::json::parser_callback_t& watch = nullptr);

// The same for the file at `relative` below the project, read through the confined folder;
// none also when it is missing, unreadable or too large.
std::optional<nlohmann::json> read_small_json(const confined::ProjectFolder& project, std::string_view relative,
                                              const nlohmann::json::parser_callback_t& watch = nullptr);

}  // namespace velk
