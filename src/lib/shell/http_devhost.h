#pragma once
// The test host: serves the built-in page over HTTP on 127.0.0.1 and takes command requests as
// POST /ipc/<command> with the invoke key in a header, so a browser under test can drive the
// page with the program's own access rules and command handler.
#include <cstdint>
#include <filesystem>

#include "lib/shell/fixed_desktop.h"
#include "lib/shell/shell.h"

namespace velk::shell {

// The page scripts with the key in place, given only to a client that sends the key.
inline constexpr std::string_view kDevhostScriptsPath = "/__velk/page-scripts.js";
inline constexpr std::string_view kDevhostEndpoint = "/ipc/";

struct DevhostOptions {
  uint16_t port = 0;  // 0: any free port
  std::filesystem::path key_file;
  FixedAnswers answers;
  unsigned idle_seconds = 30;  // an idle connection is closed after this; 0: never
};

// The channel and component scripts set to the HTTP transport and `key`, in one text.
Result<std::string> devhost_page_scripts(const AppConfig& config, const CommandRouter& router, std::string_view key);

// Listens, writes the key file, prints "listening on <url>" and serves until SIGINT or SIGTERM.
Result<int> run_devhost(ShellBuilder builder, AppConfig config, const DevhostOptions& options);

}  // namespace velk::shell
