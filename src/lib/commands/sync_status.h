#pragma once
// Whether a project has its YAML mirror and its binary data, whether the data changed
// after the last sync, and which engine the project belongs to.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "lib/commands/command_handler.h"

namespace velk::commands {

struct ProjectSyncStatus {
  bool has_yaml = false;
  bool has_data = false;
  bool rvdata_newer = false;
  std::optional<std::string> newest_data_file;
  std::optional<uint64_t> newest_data_time;
  std::optional<uint64_t> newest_yaml_time;
  std::string engine_type = "unknown";
};

// Only looks; never fails. `project` is the resolved folder.
ProjectSyncStatus check_project_sync(const std::filesystem::path& project);

// "xp", "vx" or "vxace" for an existing project folder.
std::string detect_engine_type(const std::filesystem::path& project);

// The record with its fields in the fixed order.
CommandAnswer sync_status_json(const ProjectSyncStatus& status);

}  // namespace velk::commands
