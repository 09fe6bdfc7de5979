#pragma once
// Which component commands a page may call: the grant table, the opener's scope and the
// admission of one call.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velk::shell {

// Where the calling page came from: the built-in assets, or anywhere else.
enum class PageContext { Local, Remote };

struct Grant {
  PageContext context = PageContext::Local;
  std::vector<std::string> window_patterns;   // globs over window labels
  std::vector<std::string> webview_patterns;  // globs over web-view labels (none granted)
};

struct Permission {
  std::string identifier;              // "allow-<command>"
  std::vector<std::string> commands;   // bare command names it allows
  std::vector<std::string> url_scope;  // url patterns it adds to the component's scope
};

struct PermissionManifest {
  std::string component;  // "dialog", "opener" or a core set ("window", "path", ...)
  bool core = false;
  std::vector<Permission> permissions;
  std::map<std::string, std::vector<std::string>> sets;  // set name -> permission identifiers
};

struct ScopeEntries {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct OpenerScope {
  ScopeEntries urls;
  ScopeEntries paths;
};

struct AccessRules {
  std::vector<PermissionManifest> manifests;
  std::map<std::string, std::vector<Grant>, std::less<>> allowed;  // full command name -> grants
  std::map<std::string, std::vector<Grant>, std::less<>> denied;
  OpenerScope opener_scope;
};

// "*" matches any run of characters, "?" any one character.
bool glob_match(std::string_view pattern, std::string_view text);

// "plugin:<component>|<command>" for a component command.
std::string full_command_name(std::string_view component, std::string_view command);

// The program's rules: one grant for the window "main" on local pages, the union of the core
// default sets, the dialog's and the opener's default sets and the opener's allow-open-path.
AccessRules build_access_rules();

// Step 3 of admission, for a name beginning with "plugin:".
Status<> admit_component_call(const AccessRules& rules, std::string_view full_name, std::string_view window_label,
                              PageContext context);

// The opener's scope; `with` is the application named by the call, empty for the default one.
Status<> check_open_url(const OpenerScope& scope, std::string_view url, std::string_view with);
Status<> check_open_path(const OpenerScope& scope, std::string_view path, std::string_view with);

}  // namespace velk::shell
