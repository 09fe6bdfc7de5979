#pragma once
// The project's sync record `.velk-sync.json`: when the YAML mirror and the binary data
// were last brought into step by a pack or an unpack.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velk::commands {

inline constexpr std::string_view kSyncRecordName = ".velk-sync.json";

struct SyncMetadata {
  std::optional<uint64_t> last_packed_at;
  std::optional<uint64_t> last_unpacked_at;

  bool operator==(const SyncMetadata&) const = default;
};

// The record of the project folder; none when it is missing or cannot be used.
std::optional<SyncMetadata> read_sync_metadata(const std::filesystem::path& project);

// Parses a record's text; none for anything but the two accepted shapes.
std::optional<SyncMetadata> parse_sync_metadata(std::string_view text);

// The record's file text: four lines, no line end after the closing brace.
std::string format_sync_metadata(const SyncMetadata& record);

// Stamps the current time as the last "pack" or "unpack", keeping the other stamp. A
// failed write leaves the old file in place and answers "Failed to write <record>: ..."
// (or the refusal of a record that links out of the project); a folder that does not
// exist gets no record and is no failure.
Status<> write_sync_metadata(const std::filesystem::path& project, std::string_view action);

// Seconds since 1970 now; 0 for a clock set before 1970.
uint64_t current_unix_seconds();

}  // namespace velk::commands
