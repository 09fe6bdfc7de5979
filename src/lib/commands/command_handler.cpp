/*
 * Answers the page's commands by name. The dispatcher finds the name in a table, wraps the payload
 * in an argument reader and calls the entry's body, which reads its arguments, runs the command
 * and turns the result into the channel's answer. Most bodies need a project folder, so a shared
 * wrapper resolves it first and stops on failure. No state is kept here between calls: desktop
 * services and host environment are passed in each time.
 */
#include "lib/commands/command_handler.h"

#include <array>

#include "base/json_arguments.h"
#include "base/system_text.h"
#include "lib/commands/conversion_command.h"
#include "lib/commands/file_commands.h"
#include "lib/commands/listings.h"
#include "lib/commands/playtest_launch.h"
#include "lib/commands/project_paths.h"
#include "lib/commands/runner_discovery.h"
#include "lib/commands/sync_record.h"
#include "lib/commands/sync_status.h"
#include "lib/commands/yaml_values.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

// Holds references only, so it is valid just for the duration of one command call.
struct CommandContext {
  DesktopServices& desktop;
  const HostEnvironment& host;
};

using Answer = Result<CommandAnswer>;
using Body = Answer (*)(const ArgumentReader&, const CommandContext&);

// The name points at a string literal and the body is a plain function pointer, so the whole table
// can be constexpr.
struct CommandEntry {
  std::string_view name;
  Body body;
};

// Turns a command's own result into the channel's answer.
template <class T, class ToJson>
Answer answer(Result<T> result, ToJson to_json) {
  // The result is a by-value parameter owned by this call, so to_json receives a modifiable value
  // and may move out of it.
  if (!result) return fail(result.take_error());
  return to_json(*result);
}

Answer answer_null(Status<> result) {
  if (!result) return fail(result.take_error());
  return CommandAnswer(nullptr);
}

const auto as_is = [](const auto& value) { return CommandAnswer(value); };

// Reads `projectPath` and resolves it; the first argument of most commands.
Result<fs::path> project_argument(const ArgumentReader& args, const CommandContext& context) {
  auto text = args.text("projectPath");
  if (!text) return fail(text.take_error());
  return resolve_project_path(*text, context.host);
}

// A command whose first argument is `projectPath`; it gets the resolved folder.
using ProjectBody = Answer (*)(const fs::path& project, const ArgumentReader&, const CommandContext&);

// The body is a template argument, not a captured value, so each instance is an ordinary function
// that fits the table's Body type.
template <ProjectBody body>
Answer with_project(const ArgumentReader& args, const CommandContext& context) {
  auto project = project_argument(args, context);
  // Checked before the body runs, so a call with several bad arguments reports projectPath first.
  if (!project) return fail(project.take_error());
  return body(*project, args, context);
}

Answer list_script_files_command(const fs::path& project, const ArgumentReader&, const CommandContext&) {
  return answer(list_script_files(project), script_entries_json);
}

Answer list_project_files_command(const fs::path& project, const ArgumentReader& args, const CommandContext&) {
  auto sub_dir = args.text("subDir");
  if (!sub_dir) return fail(sub_dir.take_error());
  return answer(list_project_files(project, *sub_dir), as_is);
}

Answer list_yaml_files_command(const fs::path& project, const ArgumentReader&, const CommandContext&) {
  return answer(list_yaml_files(project), as_is);
}

Answer read_project_file_command(const fs::path& project, const ArgumentReader& args, const CommandContext&) {
  auto relative = args.text("relativePath");
  if (!relative) return fail(relative.take_error());
  return answer(read_project_file(project, *relative), as_is);
}

Answer write_project_file_command(const fs::path& project, const ArgumentReader& args, const CommandContext&) {
  auto relative = args.text("relativePath");
  if (!relative) return fail(relative.take_error());
  // Both texts are read before anything is written, so a missing content leaves the file as it
  // was.
  auto content = args.text("content");
  if (!content) return fail(content.take_error());
  return answer_null(write_project_file(project, *relative, *content));
}

Answer read_file_base64_command(const fs::path& project, const ArgumentReader& args, const CommandContext&) {
  auto relative = args.text("relativePath");
  if (!relative) return fail(relative.take_error());
  return answer(read_file_base64(project, *relative), as_is);
}

Answer open_project_folder_command(const fs::path& project, const ArgumentReader&, const CommandContext& context) {
  return answer_null(open_project_folder(project, context.desktop));
}

// Reads no argument and has no project to offer, so it succeeds with null for any payload.
Answer get_default_project_path_command(const ArgumentReader&, const CommandContext&) { return CommandAnswer(nullptr); }

// Reads action before projectPath, unlike the with_project commands, so a call missing both
// reports action.
Answer run_rvpacker_command(const ArgumentReader& args, const CommandContext& context) {
  auto action = args.text("action");
  if (!action) return fail(action.take_error());
  auto project = project_argument(args, context);
  if (!project) return fail(project.take_error());
  // Missing or null gives none, which is passed on; a value of another kind fails.
  auto database = args.optional_text("database");
  if (!database) return fail(database.take_error());
  return answer(run_rvpacker(*action, *project, *database), as_is);
}

Answer check_project_sync_command(const fs::path& project, const ArgumentReader&, const CommandContext&) {
  return sync_status_json(check_project_sync(project));
}

// Dismissing changes the project: it writes the sync metadata with "unpack".
Answer dismiss_project_sync_command(const fs::path& project, const ArgumentReader&, const CommandContext&) {
  return answer_null(write_sync_metadata(project, "unpack"));
}

Answer check_playtest_status_command(const fs::path& project, const ArgumentReader&, const CommandContext& context) {
  return playtest_status_json(check_playtest_status(project, RunnerSearch{context.host}));
}

Answer check_mkxp_config_exists_command(const fs::path& project, const ArgumentReader&, const CommandContext&) {
  return CommandAnswer(check_mkxp_config_exists(project));
}

Answer read_project_values_command(const fs::path& project, const ArgumentReader& args, const CommandContext&) {
  auto relatives = args.texts("relativePaths");
  if (!relatives) return fail(relatives.take_error());
  auto leave_out = args.texts("leaveOutRootKeys");
  if (!leave_out) return fail(leave_out.take_error());
  auto leave_out_tags = args.optional_flag("leaveOutTags");
  if (!leave_out_tags) return fail(leave_out_tags.take_error());
  // An absent flag means the tags are kept.
  const auto tags = leave_out_tags->value_or(false) ? yaml::JsonTags::kLeftOut : yaml::JsonTags::kKept;
  // The values arrive as one JSON text, which is moved out of the result rather than copied.
  return answer(read_project_values(project, *relatives, *leave_out, tags),
                [](std::string& json) { return written_json_answer(std::move(json)); });
}

Answer run_playtest_command(const fs::path& project, const ArgumentReader& args, const CommandContext& context) {
  auto approved = args.optional_text("approvedRunnerPath");
  if (!approved) return fail(approved.take_error());
  // The runner is left to run on its own; its process id is not kept.
  auto started = run_playtest(project, RunnerSearch{context.host}, *approved);
  return answer(std::move(started), [](const StartedPlaytest& s) { return CommandAnswer(s.message); });
}

// Keep the size equal to the number of rows: an extra row does not compile, while a missing one
// leaves an entry with an empty name and a null body, which an empty command name would match.
constexpr std::array<CommandEntry, 15> kCommands = {{
    {"list_script_files", with_project<list_script_files_command>},
    {"list_project_files", with_project<list_project_files_command>},
    {"list_yaml_files", with_project<list_yaml_files_command>},
    {"read_project_file", with_project<read_project_file_command>},
    {"read_project_values", with_project<read_project_values_command>},
    {"write_project_file", with_project<write_project_file_command>},
    {"read_file_base64", with_project<read_file_base64_command>},
    {"open_project_folder", with_project<open_project_folder_command>},
    {"get_default_project_path", get_default_project_path_command},
    {"run_rvpacker", run_rvpacker_command},
    {"check_project_sync", with_project<check_project_sync_command>},
    {"dismiss_project_sync", with_project<dismiss_project_sync_command>},
    {"check_playtest_status", with_project<check_playtest_status_command>},
    {"check_mkxp_config_exists", with_project<check_mkxp_config_exists_command>},
    {"run_playtest", with_project<run_playtest_command>},
}};

}  // namespace

Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop,
                                     const HostEnvironment& host) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.name != name) continue;
    try {
      // A bytes payload still gets a reader, so a command that takes no arguments works with it
      // too.
      const auto* args = std::get_if<nlohmann::json>(&payload);
      const ArgumentReader reader = args ? ArgumentReader(name, *args) : ArgumentReader::for_bytes_payload(name);
      // The context is a temporary that lives until the call has returned; the body must not keep
      // it.
      Answer result = entry.body(reader, CommandContext{desktop, host});
      // The page receives the error as a JSON string, which must be valid UTF-8.
      if (!result) return fail(lossy_utf8(result.error()));
      return result;
    } catch (const std::exception& e) {
      // Covers exceptions from reading arguments as well as from the command, so they reach the
      // page as an error text naming the command.
      return fail(std::string(name) + " failed: " + exception_text(e));
    }
  }
  // The name comes from the call and may hold invalid UTF-8, so it is repaired before being
  // quoted.
  return fail("Command " + lossy_utf8(name) + " not found");
}

Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop) {
  // The environment is looked up anew for each call.
  return handle_command(name, payload, desktop, current_host_environment());
}

}  // namespace velk::commands
