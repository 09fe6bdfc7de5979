#include "lib/commands/command_order.h"

#include <system_error>

#include "lib/commands/project_paths.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

const nlohmann::json* text_argument(const nlohmann::json& args, std::string_view key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_string() ? &*it : nullptr;
}

// One name for every spelling of a file: ".." and "." folded, and letter case too, since a file
// may be found ignoring case. Two names that differ otherwise may still be one file through a
// link; such calls keep no order.
std::string file_key(const fs::path& project, const std::string& relative) {
  std::string key = (project / relative).lexically_normal().string();
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string project_key(const fs::path& project) {
  std::error_code error;
  const fs::path canonical = fs::canonical(project, error);
  return (error ? project : canonical).string();
}

}  // namespace

CommandOrder command_order(std::string_view name, const CommandPayload& payload, const HostEnvironment& host) {
  const auto* args = std::get_if<nlohmann::json>(&payload);
  if (!args || !args->is_object()) return AnyOrder{};
  const nlohmann::json* project_text = text_argument(*args, "projectPath");
  if (!project_text) return AnyOrder{};
  const fs::path project = resolve_project_path(project_text->get_ref<const std::string&>(), host);

  if (name == "run_rvpacker") return ProjectConversion{project_key(project)};
  if (name == "dismiss_project_sync") return FileOrder{file_key(project, ".velk-sync.json")};
  if (name == "read_project_file" || name == "write_project_file" || name == "read_file_base64") {
    const nlohmann::json* relative = text_argument(*args, "relativePath");
    if (!relative) return AnyOrder{};
    return FileOrder{file_key(project, relative->get_ref<const std::string&>())};
  }
  // A read of many files (read_project_values) keeps no order: a page that reads what it has just
  // written waits for the write's answer first.
  return AnyOrder{};
}

CommandOrder command_order(std::string_view name, const CommandPayload& payload) {
  return command_order(name, payload, current_host_environment());
}

}  // namespace velk::commands
