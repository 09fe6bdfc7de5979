/*
 * Checks the rules that build_access_rules returns and the glob matcher declared beside them.
 * Every test that needs rules builds its own, so the order of the tests does not matter. Calls go
 * through admission by command name, window label and page context, while urls and paths go
 * through the opener's scope. Refusals are compared with their full text as well as their verdict.
 */
#include "lib/shell/access_rules.h"

#include <gtest/gtest.h>

namespace velk::shell {
namespace {

TEST(AccessRules, GrantsTheFourSetsToTheMainWindowOnly) {
  const AccessRules rules = build_access_rules();
  // Counts distinct full command names, since they are the map's keys: a command granted twice
  // adds a grant, not an entry. Granting a further command means raising this number.
  EXPECT_EQ(rules.allowed.size(), 98u);
  struct Case {
    std::string name;
    std::string label;
    PageContext context;
    bool admitted;
  };
  // The last three rows take an admitted command and change only the label or the context. "mainx"
  // shows that the pattern must cover the whole label, not just its start.
  const std::vector<Case> cases = {
      {"plugin:dialog|open", "main", PageContext::Local, true},
      {"plugin:dialog|save", "main", PageContext::Local, true},  // granted though the page never saves so
      {"plugin:dialog|message", "main", PageContext::Local, true},
      {"plugin:opener|open_url", "main", PageContext::Local, true},
      {"plugin:opener|open_path", "main", PageContext::Local, true},
      {"plugin:opener|reveal_item_in_dir", "main", PageContext::Local, true},
      {"plugin:app|version", "main", PageContext::Local, true},
      {"plugin:window|inner_size", "main", PageContext::Local, true},
      {"plugin:path|join", "main", PageContext::Local, true},
      {"plugin:window|set_size", "main", PageContext::Local, false},
      {"plugin:window|close", "main", PageContext::Local, false},
      {"plugin:window|set_title", "main", PageContext::Local, false},
      {"plugin:webview|create_webview_window", "main", PageContext::Local, false},
      {"plugin:dialog|ask", "main", PageContext::Local, false},  // questions go through message
      {"plugin:nope|open", "main", PageContext::Local, false},
      {"plugin:dialog|open", "other", PageContext::Local, false},
      {"plugin:dialog|open", "mainx", PageContext::Local, false},
      {"plugin:dialog|open", "main", PageContext::Remote, false},
  };
  for (const Case& c : cases) {
    Status<> r = admit_component_call(rules, c.name, c.label, c.context);
    EXPECT_EQ(r.ok(), c.admitted) << c.name << " from " << c.label;
    if (!r.ok()) {
      EXPECT_EQ(r.error(), "Command " + c.name + " not allowed by ACL");
    }
  }
}

TEST(AccessRules, OpenerScopeAdmitsTheFourUrlSchemesOnly) {
  const OpenerScope scope = build_access_rules().opener_scope;
  // The scheme matches in capitals too, and the url is not trimmed: one leading space is enough to
  // refuse it.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.com/a?b", true},
      {"http://localhost:8080/", true},
      {"mailto:someone@example.com", true},
      {"tel:+3912345", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"velk://localhost/", false},
      {"ftp://example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) {
    Status<> r = check_open_url(scope, url, "");
    EXPECT_EQ(r.ok(), allowed) << url;
    if (!r.ok()) {
      EXPECT_EQ(r.error(), "Not allowed to open url " + url);
    }
  }
  // The same address without an application would pass; naming one is refused, and the text then
  // ends with its name.
  Status<> with_app = check_open_url(scope, "https://example.com", "firefox");
  ASSERT_FALSE(with_app.ok());
  EXPECT_EQ(with_app.error(), "Not allowed to open url https://example.com with firefox");
}

// The open_path command itself is admitted above, so it is this second check that refuses the
// path.
TEST(AccessRules, NoPathStandsInTheOpenerScope) {
  const OpenerScope scope = build_access_rules().opener_scope;
  Status<> r = check_open_path(scope, "/home/user/project", "");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Not allowed to open path /home/user/project");
}

TEST(AccessRules, GlobMatch) {
  struct Case {
    std::string pattern, text;
    bool match;
  };
  // In "*b*b" the second star must take "xba" from "abxbab"; stopping at the nearer b would leave
  // "ab" unmatched.
  const std::vector<Case> cases = {
      {"main", "main", true},
      {"main", "main2", false},
      {"ma*", "main", true},
      {"*", "", true},
      {"http://*", "http://", true},
      {"http://*", "https://x", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*b*b", "abxbab", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

}  // namespace
}  // namespace velk::shell
