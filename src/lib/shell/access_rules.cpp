/*
 * Decides which component commands a window's page may call and which URLs and paths the opener
 * may open. build_access_rules first lists the permission manifests, then turns chosen sets and
 * permissions into grants stored under full command names. admit_component_call looks a call up
 * there and refuses whatever has no matching grant. Opening something has a second check,
 * check_open_url or check_open_path, against the opener's scope, so a granted command alone does
 * not admit its argument.
 */
#include "lib/shell/access_rules.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace velk::shell {
namespace {

constexpr std::string_view kMainWindow = "main";

// "emit_to" becomes "allow-emit-to". core_manifest uses this for both the permission and its entry
// in the default set, so the two ids match when grant_set looks them up.
std::string permission_id(std::string_view command) {
  std::string id = "allow-";
  for (char c : command) id.push_back(c == '_' ? '-' : c);
  return id;
}

// A core set whose default set allows every listed command.
PermissionManifest core_manifest(std::string component, std::initializer_list<std::string_view> defaults) {
  PermissionManifest m{std::move(component), true, {}, {}};
  // Indexing creates the set, so a component with no listed commands still has a default set, an
  // empty one.
  std::vector<std::string>& default_set = m.sets["default"];
  for (std::string_view command : defaults) {
    m.permissions.push_back({permission_id(command), {std::string(command)}, {}});
    default_set.push_back(permission_id(command));
  }
  return m;
}

// A name added here becomes callable from the main window's local page, because build_access_rules
// grants the default set of each manifest in this list.
std::vector<PermissionManifest> core_manifests() {
  // Read-only queries, events, paths, images, menus and trays; nothing that creates, closes,
  // moves or resizes a window or changes its title.
  return {
      core_manifest(
          "app", {"version", "name", "identifier", "bundle_type", "supports_multiple_windows", "default_window_icon"}),
      core_manifest("event", {"listen", "unlisten", "emit", "emit_to"}),
      core_manifest("image", {"new", "from_bytes", "from_path", "rgba", "size"}),
      core_manifest("menu", {"new",
                             "append",
                             "prepend",
                             "insert",
                             "remove",
                             "remove_at",
                             "items",
                             "get",
                             "popup",
                             "create_default",
                             "set_as_app_menu",
                             "set_as_window_menu",
                             "text",
                             "set_text",
                             "is_enabled",
                             "set_enabled",
                             "set_accelerator",
                             "set_as_windows_menu_for_nsapp",
                             "set_as_help_menu_for_nsapp",
                             "is_checked",
                             "set_checked",
                             "set_icon"}),
      core_manifest("path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                             "is_absolute"}),
      core_manifest("resources", {"close"}),
      core_manifest("tray",
                    {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
                     "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}),
      core_manifest("webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}),
      core_manifest("window", {"get_all_windows",
                               "scale_factor",
                               "inner_position",
                               "outer_position",
                               "inner_size",
                               "outer_size",
                               "is_fullscreen",
                               "is_minimized",
                               "is_maximized",
                               "is_focused",
                               "is_decorated",
                               "is_resizable",
                               "is_maximizable",
                               "is_minimizable",
                               "is_closable",
                               "is_visible",
                               "is_enabled",
                               "title",
                               "current_monitor",
                               "primary_monitor",
                               "monitor_from_point",
                               "available_monitors",
                               "cursor_position",
                               "theme",
                               "is_always_on_top",
                               "is_always_on_bottom",
                               "is_visible_on_all_workspaces",
                               "is_skip_taskbar",
                               "is_content_protected",
                               "is_title_hidden",
                               "internal_toggle_maximize"}),
  };
}

PermissionManifest dialog_manifest() {
  PermissionManifest m{"dialog", false, {}, {}};
  m.permissions = {
      {"allow-open", {"open"}, {}},
      {"allow-save", {"save"}, {}},
      {"allow-message", {"message"}, {}},
      // Questions go through the message command too.
      {"allow-ask", {"message"}, {}},
      {"allow-confirm", {"message"}, {}},
  };
  // allow-ask and allow-confirm are outside the default set, yet the message command they name is
  // granted through allow-message.
  m.sets["default"] = {"allow-message", "allow-save", "allow-open"};
  return m;
}

// allow-default-urls names no command; it only carries URL patterns. Without it in the default
// set, open_url would be granted but check_open_url would find no pattern to admit a URL.
// allow-open-path is outside the set and is granted by name in build_access_rules.
PermissionManifest opener_manifest() {
  PermissionManifest m{"opener", false, {}, {}};
  m.permissions = {
      {"allow-open-url", {"open_url"}, {}},
      {"allow-open-path", {"open_path"}, {}},
      {"allow-reveal-item-in-dir", {"reveal_item_in_dir"}, {}},
      {"allow-default-urls", {}, {"mailto:*", "tel:*", "http://*", "https://*"}},
  };
  m.sets["default"] = {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"};
  return m;
}

// The pointer refers into the manifest's own list, so it lasts only while that list is unchanged.
// An unknown id gives null, which grant_set skips.
const Permission* find_permission(const PermissionManifest& m, std::string_view id) {
  for (const Permission& p : m.permissions) {
    if (p.identifier == id) return &p;
  }
  return nullptr;
}

// Adds one permission of a manifest to the grant (and its scope entries to the opener's scope).
void grant_permission(AccessRules& rules, const PermissionManifest& m, const Permission& p, const Grant& grant) {
  for (const std::string& command : p.commands) {
    std::vector<Grant>& grants = rules.allowed[full_command_name(m.component, command)];
    // The first grant of a command is kept and later ones are dropped, so a command named by two
    // permissions, as message is, holds one grant.
    if (grants.empty()) grants.push_back(grant);
  }
  if (m.component == "opener") {
    // The patterns are appended as they are, so granting the same permission twice would list them
    // twice.
    rules.opener_scope.urls.allow.insert(rules.opener_scope.urls.allow.end(), p.url_scope.begin(), p.url_scope.end());
  }
}

// A set name is tried before a permission name. A name that is neither, or an unknown component,
// grants nothing and reports nothing. The loop reads rules.manifests while grants go into other
// members, so its references stay valid.
void grant_set(AccessRules& rules, std::string_view component, std::string_view set_or_permission, const Grant& grant) {
  for (const PermissionManifest& m : rules.manifests) {
    if (m.component != component) continue;
    if (auto set = m.sets.find(std::string(set_or_permission)); set != m.sets.end()) {
      for (const std::string& id : set->second) {
        if (const Permission* p = find_permission(m, id)) grant_permission(rules, m, *p, grant);
      }
    } else if (const Permission* p = find_permission(m, set_or_permission)) {
      grant_permission(rules, m, *p, grant);
    }
  }
}

// The context must be equal and at least one window pattern must match; a grant with no patterns
// applies to no window.
bool grant_applies(const Grant& grant, std::string_view window_label, PageContext context) {
  if (grant.context != context) return false;
  return std::any_of(grant.window_patterns.begin(), grant.window_patterns.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, window_label); });
}

bool matches_any(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, text); });
}

// A deny match overrides an allow match, and an empty allow list admits nothing because
// matches_any is false for an empty list.
bool scope_admits(const ScopeEntries& entries, std::string_view text) {
  return matches_any(entries.allow, text) && !matches_any(entries.deny, text);
}

// Schemes compare without regard to case, as a URL parser would write them.
std::string lower_scheme(std::string_view url) {
  std::string out(url);
  size_t colon = out.find(':');
  if (colon == std::string::npos) return out;
  for (size_t i = 0; i < colon; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

std::string with_suffix(std::string_view with) { return with.empty() ? std::string() : " with " + std::string(with); }

}  // namespace

// Compares the whole text, not a part of it, in one loop without recursion. When characters
// differ, it goes back to the latest star and lets that star take one more character. For "a*c"
// and "abc", the star first takes nothing, 'c' fails against 'b', then the star takes 'b' and 'c'
// matches.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      // The star starts out empty; resume marks the text position from which it grows.
      resume = t;
    } else if (star != std::string_view::npos) {
      // Going back to the latest star is enough, as an earlier star taking more could not help
      // where this one fails.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so pattern characters left after trailing stars mean no match: "ab" does
  // not match "a".
  return p == pattern.size();
}

// The title command of window becomes "plugin:window|title". Grants are stored under this form, so
// a call must be looked up by exactly the same spelling.
std::string full_command_name(std::string_view component, std::string_view command) {
  return "plugin:" + std::string(component) + "|" + std::string(command);
}

// The manifests must be in place before the first grant_set call, since it searches
// rules.manifests and would silently grant nothing otherwise.
AccessRules build_access_rules() {
  AccessRules rules;
  rules.manifests = core_manifests();
  rules.manifests.push_back(dialog_manifest());
  rules.manifests.push_back(opener_manifest());

  const Grant main_window{PageContext::Local, {std::string(kMainWindow)}, {}};
  // Walks a fresh core list for the component names, because rules.manifests also holds dialog and
  // opener by now; those are granted one by one below.
  for (const PermissionManifest& m : core_manifests()) grant_set(rules, m.component, "default", main_window);
  grant_set(rules, "dialog", "default", main_window);
  grant_set(rules, "opener", "default", main_window);
  // No set has this name, so grant_set takes it as a single permission.
  grant_set(rules, "opener", "allow-open-path", main_window);
  return rules;
}

// Denials are checked first, so one that applies wins over any grant. A command without an entry
// is refused, and each refusal has the same text, which does not tell an unknown command from one
// granted to another window or context.
Status<> admit_component_call(const AccessRules& rules, std::string_view full_name, std::string_view window_label,
                              PageContext context) {
  const std::string refusal = "Command " + std::string(full_name) + " not allowed by ACL";
  if (auto denied = rules.denied.find(full_name); denied != rules.denied.end()) {
    for (const Grant& g : denied->second) {
      if (grant_applies(g, window_label, context)) return fail(refusal);
    }
  }
  auto allowed = rules.allowed.find(full_name);
  if (allowed == rules.allowed.end()) return fail(refusal);
  for (const Grant& g : allowed->second) {
    if (grant_applies(g, window_label, context)) return Ok{};
  }
  return fail(refusal);
}

// The scheme is lowered for matching only; the error quotes the URL as it was given, followed by
// the application if one was named.
Status<> check_open_url(const OpenerScope& scope, std::string_view url, std::string_view with) {
  // Entries name no application, so a call that names one is not covered by them.
  if (with.empty() && scope_admits(scope.urls, lower_scheme(url))) return Ok{};
  return fail("Not allowed to open url " + std::string(url) + with_suffix(with));
}

// The path is matched exactly as given, without the case change URLs get, and naming an
// application is refused here too.
Status<> check_open_path(const OpenerScope& scope, std::string_view path, std::string_view with) {
  if (with.empty() && scope_admits(scope.paths, path)) return Ok{};
  return fail("Not allowed to open path " + std::string(path) + with_suffix(with));
}

}  // namespace velk::shell
