#pragma once
// The page's YAML library writes some characters raw that libyaml refuses (DEL,
// the C1 controls, U+FFFE, U+FFFF) or takes as line breaks or byte order marks
// (U+0085, U+2028, U+2029, U+FEFF), where YAML 1.2 reads them as ordinary
// characters. Before parsing, each is swapped for a private-use placeholder that
// libyaml reads as an ordinary character; scalar texts get the originals back.
#include <optional>
#include <string>
#include <string_view>

namespace velk::yaml {

// The text with the swapped characters replaced, or nothing when it holds none
// (the common case) or already holds a placeholder (then it is parsed as it is).
std::optional<std::string> swap_for_libyaml(std::string_view text);

// Gives a scalar's text its swapped characters back.
void restore_swapped(std::string& text);

}  // namespace velk::yaml
