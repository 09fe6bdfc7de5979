/*
 * Repairs a map tree in place before it is packed, working from the root down: map, events, pages,
 * then each page's condition, graphic, move route and commands. At each level ensure_tag supplies
 * the class tag and hands back the mapping to go on with; where there is none, that branch is left
 * as it stands. The events mapping is rebuilt under integer ids, which parse_decimal_integer reads
 * from string keys. The command set matters only from the page level down.
 */
#include "rvpacker/map_normalisation.h"

#include <charconv>
#include <map>

namespace velk::rvpacker {
using namespace std::string_view_literals;
namespace {

using yaml::Mapping;
using yaml::Value;

constexpr std::string_view kMapTag = "!ruby/object:RPG::Map";
constexpr std::string_view kEventTag = "!ruby/object:RPG::Event";
constexpr std::string_view kPageTag = "!ruby/object:RPG::Event::Page";
constexpr std::string_view kConditionTag = "!ruby/object:RPG::Event::Page::Condition";
constexpr std::string_view kGraphicTag = "!ruby/object:RPG::Event::Page::Graphic";
constexpr std::string_view kMapInfoTag = "!ruby/object:RPG::MapInfo";

// Floats count as numbers, so a tile_id of 4.5 is kept and not replaced by the default.
bool is_number(const Value& v) { return v.is<uint64_t>() || v.is<yaml::NegInt>() || v.is<double>(); }

// A number key keeps its value; a string that reads as a decimal integer becomes that
// integer; anything else (missing included) takes the default.
void fix_number_key(Mapping& graphic, std::string_view key, int64_t fallback) {
  Value* v = graphic.find(key);
  if (!v) {
    graphic.insert_or_assign(Value(std::string(key)), Value::integer(fallback));
    return;
  }
  if (is_number(*v)) return;
  std::optional<int64_t> parsed;
  if (const auto* s = v->get<std::string>()) parsed = parse_decimal_integer(*s);
  *v = Value::integer(parsed.value_or(fallback));
}

// XP's graphic has no character index (its sheets hold one character each): adding
// one would give the engine's objects a variable they never have.
void fix_graphic(Mapping& graphic, CommandSet commands) {
  fix_number_key(graphic, "tile_id", 0);
  if (Value* name = graphic.find("character_name"sv)) {
    // A name of another type is replaced, not converted: the number 12 becomes an empty text.
    if (!name->is<std::string>()) *name = Value(std::string());
  } else {
    graphic.insert_or_assign(Value("character_name"), Value(std::string()));
  }
  if (commands != CommandSet::Xp) fix_number_key(graphic, "character_index", 0);
  fix_number_key(graphic, "direction", 2);
  fix_number_key(graphic, "pattern", 0);
}

void normalize_page(Mapping& page, CommandSet commands) {
  if (Value* condition = page.find("condition"sv)) ensure_tag(*condition, kConditionTag);
  // Only a missing graphic is added, as an empty tagged mapping that fix_graphic then fills with
  // defaults. The lookup below therefore finds a value in either case; one that holds no mapping,
  // such as null, stays.
  if (!page.find("graphic"sv))
    page.insert_or_assign(Value("graphic"), Value::tagged(std::string(kGraphicTag), Mapping()));
  if (Mapping* graphic = ensure_tag(*page.find("graphic"sv), kGraphicTag)) fix_graphic(*graphic, commands);
  if (Value* route_value = page.find("move_route"sv)) {
    if (Mapping* route = ensure_tag(*route_value, kMoveRouteTag)) tag_move_route_steps(*route);
  }
  if (Value* list = page.find("list"sv)) {
    if (auto* items = list->get<yaml::Sequence>()) {
      for (Value& command : *items) normalize_event_command(command, commands);
    }
  }
}

void normalize_event(Value& event_value, CommandSet commands) {
  Mapping* event = ensure_tag(event_value, kEventTag);
  if (!event) return;
  Value* pages_value = event->find("pages"sv);
  if (!pages_value) return;
  auto* pages = pages_value->get<yaml::Sequence>();
  if (!pages) return;
  for (Value& page_value : *pages) {
    // List items that are not pages, such as a plain string, are passed over and keep their place.
    if (Mapping* page = ensure_tag(page_value, kPageTag)) normalize_page(*page, commands);
  }
}

std::optional<int64_t> event_id(const Value& key) {
  if (const auto* s = key.get<std::string>()) return parse_decimal_integer(*s);
  return key.as_int64();  // floats, oversized integers and other kinds give none
}

}  // namespace

std::optional<int64_t> parse_decimal_integer(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  // from_chars accepts a minus but no plus, so the sign is taken off here. A second sign, as in
  // "--5", then fails the digit check.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parse with the sign attached so that the most negative value still fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits beyond the 64-bit range, such as 9223372036854775808, end here.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool is_map_stem(std::string_view stem) {
  if (!stem.starts_with("Map")) return false;
  const std::string_view digits = stem.substr(3);
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

void normalize_map(Value& root, CommandSet commands) {
  Mapping* map = ensure_tag(root, kMapTag);
  if (!map) return;
  Value* events_value = map->find("events"sv);
  if (!events_value) return;
  Mapping* events = events_value->get<Mapping>();
  if (!events) {
    // The mapping may sit inside one tag; that tag is lost when the rebuilt mapping replaces the
    // value.
    if (auto* tagged = events_value->get<yaml::Tagged>(); tagged && tagged->inner)
      events = tagged->inner->get<Mapping>();
  }
  if (!events) return;

  // Sorts the events by id and merges keys that mean the same id: with 1 and '1' both present, the
  // later entry wins.
  std::map<int64_t, Value> by_id;
  for (auto& [key, event] : events->entries()) {
    const auto id = event_id(key);
    if (!id) continue;
    normalize_event(event, commands);
    // Moving the event out empties the old entry, which is harmless because the whole old mapping
    // is replaced at the end.
    by_id.insert_or_assign(*id, std::move(event));
  }
  Mapping rebuilt;
  auto& entries = rebuilt.entries();
  entries.reserve(by_id.size());
  for (auto& [id, event] : by_id) entries.emplace_back(Value::integer(id), std::move(event));
  // The entries were appended directly and not through insert_or_assign, so the mapping is
  // reindexed once after the last one.
  rebuilt.reindex();
  *events_value = Value(std::move(rebuilt));
}

void normalize_map_infos(Value& root) {
  // Only an untagged mapping is handled. The keys stay as they are, string keys included.
  auto* infos = root.get<Mapping>();
  if (!infos) return;
  for (auto& [key, info] : infos->entries()) ensure_tag(info, kMapInfoTag);
}

}  // namespace velk::rvpacker
