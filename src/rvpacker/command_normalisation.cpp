/*
 * Walks parsed YAML and wraps bare mappings in the Ruby class tags they need, in place. A command
 * list goes event by event into normalize_event_command, which tags the command, then the one
 * parameter its code names in a table, then any parameter whose keys look like a colour. All
 * tagging goes through ensure_tag, which keeps a tag that is already there, so a second run
 * changes nothing.
 */
#include "rvpacker/command_normalisation.h"

#include <array>
#include <optional>
#include <span>

namespace velk::rvpacker {
using namespace std::string_view_literals;
namespace {

using yaml::Mapping;
using yaml::Value;

constexpr std::string_view kEventCommandTag = "!ruby/object:RPG::EventCommand";
constexpr std::string_view kCommonEventTag = "!ruby/object:RPG::CommonEvent";
constexpr std::string_view kToneTag = "!ruby/object:Tone";
constexpr std::string_view kColorTag = "!ruby/object:Color";

// The parameter of a command that holds an object, and the class that object needs.
struct ParameterClass {
  int64_t code;
  size_t index;
  std::string_view tag;
  bool is_move_route;  // its "list" items are move commands
};

// The index counts from 0: 234 holds its Tone in the second parameter. A 505 parameter is itself a
// single step, not a route, so its flag is false.
constexpr std::array<ParameterClass, 12> kVxParameterClasses = {{
    {132, 0, "!ruby/object:RPG::BGM", false},
    {133, 0, "!ruby/object:RPG::ME", false},
    {139, 1, "!ruby/object:RPG::BGM", false},
    {205, 1, kMoveRouteTag, true},
    {223, 0, kToneTag, false},
    {224, 0, kColorTag, false},
    {234, 1, kToneTag, false},
    {241, 0, "!ruby/object:RPG::BGM", false},
    {245, 0, "!ruby/object:RPG::BGS", false},
    {249, 0, "!ruby/object:RPG::ME", false},
    {250, 0, "!ruby/object:RPG::SE", false},
    {505, 0, kMoveCommandTag, false},
}};

constexpr std::string_view kXpAudioTag = "!ruby/object:RPG::AudioFile";
// 205 has no row here; its tone is still found by its keys in tag_colour_parameter.
constexpr std::array<ParameterClass, 11> kXpParameterClasses = {{
    {132, 0, kXpAudioTag, false},
    {133, 0, kXpAudioTag, false},
    {209, 1, kMoveRouteTag, true},
    {223, 0, kToneTag, false},
    {224, 0, kColorTag, false},
    {234, 1, kToneTag, false},
    {241, 0, kXpAudioTag, false},
    {245, 0, kXpAudioTag, false},
    {249, 0, kXpAudioTag, false},
    {250, 0, kXpAudioTag, false},
    {509, 0, kMoveCommandTag, false},
}};

const ParameterClass* parameter_class(CommandSet commands, int64_t code) {
  const std::span<const ParameterClass> rows = commands == CommandSet::Xp
                                                   ? std::span<const ParameterClass>(kXpParameterClasses)
                                                   : std::span<const ParameterClass>(kVxParameterClasses);
  for (const auto& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// "c" decides whenever it is present, even if its value is no integer: {c: x, code: 241} answers
// nothing instead of 241.
std::optional<int64_t> command_code(const Mapping& command) {
  const Value* code = command.find("c"sv);
  if (!code) code = command.find("code"sv);
  if (!code) return std::nullopt;
  return code->untagged().as_int64();
}

yaml::Sequence* command_parameters(Mapping& command) {
  Value* params = command.find("p"sv);
  if (!params) params = command.find("parameters"sv);
  return params ? params->get<yaml::Sequence>() : nullptr;
}

bool has_either(const Mapping& m, std::string_view a, std::string_view b) { return m.find(a) || m.find(b); }

// An untagged parameter whose keys make it a Tone or Color gets that tag.
void tag_colour_parameter(Value& parameter) {
  // A parameter that already has a tag is no bare mapping, so it stops here.
  const auto* m = parameter.get<Mapping>();
  if (!m) return;
  if (!has_either(*m, "red", "r") || !has_either(*m, "green", "g") || !has_either(*m, "blue", "b")) return;
  // The order matters: with both gray and alpha the result is a Tone. The short key "a" also means
  // Tone, so {r, g, b, a} never becomes a Color.
  if (m->find("gray"sv)) {
    ensure_tag(parameter, kToneTag);
  } else if (m->find("alpha"sv)) {
    ensure_tag(parameter, kColorTag);
  } else if (m->find("a"sv)) {
    ensure_tag(parameter, kToneTag);
  }
}

}  // namespace

// The match is exact and without a dot: ".rxdata" would get the Vx codes.
CommandSet command_set_for(std::string_view data_extension) {
  return data_extension == "rxdata" ? CommandSet::Xp : CommandSet::Vx;
}

void tag_move_route_steps(Mapping& route) {
  Value* list = route.find("list"sv);
  if (!list) return;
  if (auto* steps = list->get<yaml::Sequence>()) {
    for (Value& step : *steps) ensure_tag(step, kMoveCommandTag);
  }
}

Mapping* ensure_tag(Value& value, std::string_view tag) {
  if (auto* m = value.get<Mapping>()) {
    // The mapping must be moved out before the assignment below, which replaces the content m
    // points into.
    Value inner(std::move(*m));
    value = Value::tagged(std::string(tag), std::move(inner));
    // Looked up again because m no longer points at the live mapping; callers go on editing
    // through this pointer.
    return value.get<yaml::Tagged>()->inner->get<Mapping>();
  }
  if (auto* t = value.get<yaml::Tagged>()) return t->inner ? t->inner->get<Mapping>() : nullptr;
  return nullptr;
}

void normalize_event_command(Value& command_value, CommandSet commands) {
  Mapping* command = ensure_tag(command_value, kEventCommandTag);
  if (!command) return;
  const auto code = command_code(*command);
  yaml::Sequence* params = command_parameters(*command);
  if (!params) return;
  if (code) {
    // The size check covers short lists: 139 needs index 1, so with one parameter nothing is
    // tagged by the table.
    if (const ParameterClass* row = parameter_class(commands, *code); row && row->index < params->size()) {
      Mapping* object = ensure_tag((*params)[row->index], row->tag);
      if (object && row->is_move_route) tag_move_route_steps(*object);
    }
  }
  // Runs after the table step so that the table's class wins, and also when the code is missing or
  // has no row.
  for (Value& parameter : *params) tag_colour_parameter(parameter);
}

void normalize_common_events(Value& root, CommandSet commands) {
  auto* items = root.get<yaml::Sequence>();
  if (!items) return;
  for (Value& item : *items) {
    // Entries that are no mapping, such as null, are skipped without ending the walk.
    Mapping* event = ensure_tag(item, kCommonEventTag);
    if (!event) continue;
    Value* list = event->find("list"sv);
    if (!list) continue;
    if (auto* commands_list = list->get<yaml::Sequence>()) {
      for (Value& command : *commands_list) normalize_event_command(command, commands);
    }
  }
}

}  // namespace velk::rvpacker
