/*
 * Reads, checks and writes the small JSON record of a project's last pack and unpack times. Text
 * in memory and the file in the project folder go through the same checks in record_from, which
 * differ only in the parse they are given. Stamping reads the old record, changes one of its two
 * times and replaces the whole file, so keys other than the two stamps are not carried over. A
 * record that cannot be used is treated like a missing one.
 */
#include "lib/commands/sync_record.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "base/confined_files.h"
#include "base/small_json.h"
#include "base/staged_files.h"
#include "base/system_text.h"

namespace velk::commands {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::string_view kPackedKey = "last_packed_at";
constexpr std::string_view kUnpackedKey = "last_unpacked_at";

// A stamp is null or a whole number from 0 to 2^64-1; anything else spoils the record.
bool read_stamp(const json& value, std::optional<uint64_t>& stamp) {
  if (value.is_null()) {
    stamp.reset();
    return true;
  }
  // The parser stores a whole number without a minus sign as unsigned. One past 2^64-1 becomes a
  // floating-point value and so is refused, as 1.5 is.
  if (value.is_number_unsigned()) {
    stamp = value.get<uint64_t>();
    return true;
  }
  if (value.is_number_integer() && value.get<int64_t>() == 0) {  // "-0"
    stamp = 0;
    return true;
  }
  return false;
}

// The record from its parse, which `parse` runs with the watch it is given; either stamp
// key given twice in the top-level object spoils it.
template <class Parse>
std::optional<SyncMetadata> record_from(const Parse& parse) {
  // Repeats must be caught during the parse, because the finished object holds just one value for
  // each key.
  bool repeated = false;
  std::set<std::string> seen;
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    // Depth 1 means a key of the outermost object; the same names inside a nested value are
    // ignored.
    if (event == json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if ((key == kPackedKey || key == kUnpackedKey) && !seen.insert(key).second) repeated = true;
    }
    // True keeps the value just parsed; the watch observes and filters nothing out.
    return true;
  };
  // `repeated` is meaningful only after this call, since the watch sets it while the parse runs.
  const std::optional<json> value = parse(watch);
  if (!value || repeated) return std::nullopt;
  SyncMetadata record;
  if (value->is_object()) {
    // Other keys are passed over. A stamp key that is absent leaves its time empty, so "{}" is a
    // valid record.
    for (const auto& [key, stamp] : value->items()) {
      if (key == kPackedKey && !read_stamp(stamp, record.last_packed_at)) return std::nullopt;
      if (key == kUnpackedKey && !read_stamp(stamp, record.last_unpacked_at)) return std::nullopt;
    }
    return record;
  }
  // The short shape lists the packed time first: [100, 200] means packed at 100 and unpacked at
  // 200.
  if (value->is_array() && value->size() == 2) {
    if (!read_stamp((*value)[0], record.last_packed_at)) return std::nullopt;
    if (!read_stamp((*value)[1], record.last_unpacked_at)) return std::nullopt;
    return record;
  }
  return std::nullopt;
}

std::string stamp_text(const std::optional<uint64_t>& stamp) { return stamp ? std::to_string(*stamp) : "null"; }

}  // namespace

std::optional<SyncMetadata> parse_sync_metadata(std::string_view text) {
  return record_from([&](const json::parser_callback_t& watch) { return parse_small_json(text, watch); });
}

std::optional<SyncMetadata> read_sync_metadata(const fs::path& project) {
  auto root = confined::ProjectFolder::open(project);
  if (!root) return std::nullopt;
  return record_from(
      [&](const json::parser_callback_t& watch) { return read_small_json(*root, kSyncRecordName, watch); });
}

std::string format_sync_metadata(const SyncMetadata& record) {
  return "{\n  \"last_packed_at\": " + stamp_text(record.last_packed_at) +
         ",\n  \"last_unpacked_at\": " + stamp_text(record.last_unpacked_at) + "\n}";
}

uint64_t current_unix_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

Status<> write_sync_metadata(const fs::path& project, std::string_view action) {
  // Other actions leave the project untouched and count as success.
  if (action != "unpack" && action != "pack") return Ok{};
  const auto started = std::chrono::system_clock::now();
  auto root = confined::ProjectFolder::open(project);
  // No folder, no record: nothing is created.
  if (!root && root.error().is_missing()) return Ok{};
  const std::string shown = display_path(project / kSyncRecordName);
  if (!root) return fail("Failed to write " + shown + ": " + root.error().reason(kSyncRecordName));
  // What a write killed before its rename left in the project folder goes first.
  confined::remove_stale_temporaries(*root, "", started);
  const uint64_t now = current_unix_seconds();
  // An unusable old record is replaced by an empty one, so its other stamp is lost too: a record
  // with last_packed_at given twice and last_unpacked_at 5 does not keep the 5.
  SyncMetadata record = read_sync_metadata(project).value_or(SyncMetadata{});
  if (action == "unpack") {
    record.last_unpacked_at = now;
  } else {
    record.last_packed_at = now;
  }
  // Written whole through a temporary file, so a failed write keeps the old record.
  auto written =
      confined::replace_file(*root, kSyncRecordName, format_sync_metadata(record), confined::Durability::Flushed);
  if (!written) return fail(written.error().message(kSyncRecordName, "Failed to write " + shown + ": "));
  return Ok{};
}

}  // namespace velk::commands
