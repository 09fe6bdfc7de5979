#include "lib/app/configuration.h"

#include <charconv>

namespace velk::app {
namespace {

// Set by the build from the project's one description of itself.
constexpr std::string_view kProductName = VELK_PRODUCT_NAME;
constexpr std::string_view kVersion = VELK_VERSION;
constexpr std::string_view kIdentifier = VELK_IDENTIFIER;
constexpr std::string_view kPackageName = VELK_PACKAGE_NAME;
constexpr std::string_view kAuthors = VELK_AUTHORS;

}  // namespace

Result<shell::SemanticVersion> parse_version(std::string_view text) {
  unsigned parts[3] = {0, 0, 0};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return fail("Invalid version: " + std::string(text));
      ++p;
    }
    // No leading zeros, as semantic versions require.
    if (p == end || (*p == '0' && p + 1 != end && p[1] != '.')) return fail("Invalid version: " + std::string(text));
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc{} || next == p) return fail("Invalid version: " + std::string(text));
    p = next;
  }
  if (p != end) return fail("Invalid version: " + std::string(text));
  return shell::SemanticVersion{parts[0], parts[1], parts[2]};
}

Result<shell::AppConfig> build_configuration(shell::AssetTable assets, shell::AssetTable page_scripts) {
  Result<shell::SemanticVersion> version = parse_version(kVersion);
  if (!version) return fail(version.error());

  shell::AppConfig config;
  config.identity = {std::string(kProductName), *version, std::string(kIdentifier)};
  config.package = {std::string(kProductName), *version, std::string(kAuthors), "Velk Studio & Wrapper",
                    std::string(kPackageName)};

  shell::WindowConfig& window = config.window;
  window.label = "main";
  window.page = "index.html";
  window.title = std::string(kProductName);
  window.size = {1280, 840};
  window.min_size = {900, 600};

  // The program's name on the desktop is the identifier, but the web view's folders stay where
  // they have always been, under the package name: the users' preferences live there.
  config.storage_folder = std::string(kPackageName);

  config.assets = std::move(assets);
  config.page_scripts = std::move(page_scripts);
  config.access = shell::build_access_rules();
  return config;
}

}  // namespace velk::app
