// velk-devhost: the page and the command channel over HTTP on 127.0.0.1, for tests in a browser.
//   velk-devhost --port PORT --key-file FILE [--pick-folder PATH] [--confirm yes|no] [--idle-seconds N]
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "lib/app/startup.h"
#include "lib/shell/http_devhost.h"

namespace {

constexpr const char* kUsage =
    "usage: velk-devhost --port PORT --key-file FILE [--pick-folder PATH] [--confirm yes|no] [--idle-seconds N]\n";

// Reads the command line as pairs of flag and value. A repeated flag overwrites the earlier value,
// and the two required options are checked only after the loop, so their order does not matter.
velk::Result<velk::shell::DevhostOptions> parse_options(int argc, char** argv) {
  velk::shell::DevhostOptions options;
  // Tracked apart from the number, since 0 is accepted as a port.
  bool have_port = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Every option takes a value, so this comes before the flag is looked at: a lone unknown flag
    // is reported as missing its value.
    if (i + 1 >= argc) return velk::fail("missing value for " + std::string(flag));
    const std::string_view value = argv[++i];
    if (flag == "--port") {
      unsigned port = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars stops at the first non-digit, so 80x is caught by the end check; 65536 must be
      // refused before the cast, which would turn it into 0.
      if (ec != std::errc{} || end != value.data() + value.size() || port > 65535) {
        return velk::fail("invalid port: " + std::string(value));
      }
      options.port = static_cast<uint16_t>(port);
      have_port = true;
    } else if (flag == "--key-file") {
      options.key_file = std::string(value);
    } else if (flag == "--pick-folder") {
      options.answers.folder = std::string(value);
    } else if (flag == "--idle-seconds") {
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.idle_seconds);
      if (ec != std::errc{} || end != value.data() + value.size()) {
        return velk::fail("invalid idle seconds: " + std::string(value));
      }
    } else if (flag == "--confirm") {
      if (value != "yes" && value != "no") return velk::fail("--confirm takes yes or no");
      options.answers.confirm = value == "yes";
    } else {
      return velk::fail("unknown option: " + std::string(flag));
    }
  }
  if (!have_port) return velk::fail("--port is required");
  if (options.key_file.empty()) return velk::fail("--key-file is required");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  velk::Result<velk::shell::DevhostOptions> options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "velk-devhost: %s\n%s", options.error().c_str(), kUsage);
    // Exit code 2 marks a bad command line, 1 a failed host run.
    return 2;
  }
  velk::app::prepare_process();
  // Both this and load_configuration abort the process on failure, so neither result needs a
  // check.
  velk::shell::ShellBuilder builder = velk::app::assemble_builder();
  velk::shell::AppConfig config = velk::app::load_configuration();
  velk::Result<int> code = velk::shell::run_devhost(std::move(builder), std::move(config), *options);
  if (!code) {
    std::fprintf(stderr, "velk-devhost: %s\n", code.error().c_str());
    return 1;
  }
  return *code;
}
