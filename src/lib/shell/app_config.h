#pragma once
// What the shell needs to know about the application: identity, its one window, the page
// assets and the access rules. Filled once by the program's configuration builder.
#include <string>

#include "lib/shell/access_rules.h"
#include "lib/shell/page_assets.h"

namespace velk::shell {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
  std::string text() const { return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch); }
};

struct Identity {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct Size {
  int width = 0, height = 0;
};

struct WindowConfig {
  std::string label;
  std::string page;  // a page of the built-in assets
  std::string title;
  Size size;
  Size min_size;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  bool maximized = false;
  bool file_drops = true;
};

struct AppConfig {
  Identity identity;
  PackageInfo package;
  WindowConfig window;
  // The folder under the user's data and cache folders that holds the web view's storage
  // (the page's preferences and recent projects) and its cache.
  std::string storage_folder;
  AssetTable assets;
  // The scripts placed in the page before its own (page_scripts.h), by name.
  AssetTable page_scripts;
  AccessRules access;
};

}  // namespace velk::shell
