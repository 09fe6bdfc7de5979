#pragma once
// Restores the class tags of event commands, and of the objects among their parameters,
// that page-side edits may leave off before a YAML mirror is packed.
#include <string_view>

#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

// The command codes differ between the engines: XP has its own audio class, its own
// move-route command (209) and route step (509), and 205 means Change Fog Tone there.
enum class CommandSet { Xp, Vx };

// XP for the "rxdata" extension, else the VX / VX Ace codes.
CommandSet command_set_for(std::string_view data_extension);

// An untagged mapping gets `tag` (the mapping is moved, not copied) and is answered; a
// tagged value keeps its own tag and answers its inner mapping when it has one;
// anything else answers nothing.
yaml::Mapping* ensure_tag(yaml::Value& value, std::string_view tag);

inline constexpr std::string_view kMoveRouteTag = "!ruby/object:RPG::MoveRoute";
inline constexpr std::string_view kMoveCommandTag = "!ruby/object:RPG::MoveCommand";

// Every item of the route's untagged "list" sequence gets the move-command tag.
void tag_move_route_steps(yaml::Mapping& route);

void normalize_event_command(yaml::Value& command, CommandSet commands);

// Every item of the CommonEvents sequence, and every command of its list.
void normalize_common_events(yaml::Value& root, CommandSet commands);

}  // namespace velk::rvpacker
