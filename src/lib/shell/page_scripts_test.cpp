/*
 * Checks the scripts built into the program, so it needs the generated tables. The first test
 * takes the finished channel script apart again and parses its argument, the second asks an empty
 * table for it, and the third builds a router with the dialog and opener components and checks the
 * order in which the test host serves their scripts.
 */
#include "lib/shell/page_scripts.h"

#include <gtest/gtest.h>

#include "lib/shell/http_devhost.h"

namespace velk::shell {
namespace {

// Stands in for the desktop that the router needs by reference. The pickers and messages drop
// their answer callbacks, so a command waiting for one would not finish; the test here runs no
// commands.
class NoDesktop final : public Desktop {
 public:
  void pick_files(const FileDialogRequest&, PathsAnswer) override {}
  void pick_save_path(const FileDialogRequest&, PathsAnswer) override {}
  void show_message(const MessageRequest&, MessageAnswer) override {}
  Status<> open_url(const std::string&) override { return Ok{}; }
  Status<> open_path(const std::filesystem::path&) override { return Ok{}; }
  Status<> reveal_item(const std::filesystem::path&) override { return Ok{}; }
};

// Empty when the script is missing, which the first test catches by the expected opening of the
// function.
std::string built(const AssetTable& scripts, std::string_view name) {
  const auto source = scripts.lookup(name);
  return source ? std::string(source->begin(), source->end()) : std::string();
}

TEST(PageScripts, TheChannelTakesItsValuesAsTheArgumentOfTheBuiltFunction) {
  const AssetTable scripts(builtin_page_scripts());
  const std::string source = built(scripts, kChannelScript);
  ASSERT_TRUE(source.starts_with("(function (values) {")) << source.substr(0, 80);

  // Z85 keys hold quotes' neighbours and replacement patterns; each must reach the page as it is.
  const std::string key = "a\"b\\c$&d$$e</script>";
  const ChannelSettings settings{"linux", "velk-ipc://localhost/", key, BodyForm::Text};
  Result<std::string> filled = page_script(scripts, kChannelScript, channel_values(settings));
  ASSERT_TRUE(filled.ok()) << filled.error();
  ASSERT_TRUE(filled->starts_with(source + "("));
  ASSERT_TRUE(filled->ends_with(");\n"));
  // Takes off the "(" after the source and the three characters ");\n" at the end, four in all:
  // with a source of 100 and an argument of 20 characters, the text has 124 and the argument
  // starts at 101.
  const std::string argument = filled->substr(source.size() + 1, filled->size() - source.size() - 4);
  const nlohmann::json values = nlohmann::json::parse(argument);
  EXPECT_EQ(values, channel_values(settings));
  EXPECT_EQ(values["key"], key);
  EXPECT_EQ(values["endpoint"], "velk-ipc://localhost/");
  EXPECT_EQ(values["os"], "linux");
  EXPECT_EQ(values["blobBodies"], false);
  EXPECT_EQ(values["headers"]["key"], kInvokeKeyHeader);
  EXPECT_EQ(channel_values({"linux", "/ipc/", key, BodyForm::Blob})["blobBodies"], true);

  // A text that is not UTF-8 goes in replaced rather than failing.
  EXPECT_TRUE(page_script(scripts, kChannelScript, channel_values({"linux", "/ipc/", "\xff", BodyForm::Blob})).ok());
}

TEST(PageScripts, AProgramBuiltWithoutAScriptSaysWhich) {
  // No component scripts are asked for, yet the call fails, because the channel script is always
  // looked up.
  Result<std::vector<std::string>> scripts = page_scripts(AssetTable{}, {"linux", "/ipc/", "k", BodyForm::Blob}, {});
  ASSERT_FALSE(scripts.ok());
  EXPECT_EQ(scripts.error(), "The page script /channel.js is not built into the program");
}

TEST(PageScripts, ChannelComesFirstThenDialogThenOpener) {
  AppConfig config;
  config.access = build_access_rules();
  config.page_scripts = AssetTable(builtin_page_scripts());
  NoDesktop desktop;
  std::vector<std::unique_ptr<Component>> components;
  components.push_back(make_dialog_component());
  components.push_back(make_opener_component());
  // The posting function drops its tasks, as there is no main loop here and the test only asks for
  // script names.
  CommandRouter router(config, std::move(components), {}, desktop, [](std::function<void()>) {});

  EXPECT_EQ(router.page_scripts(), (std::vector<std::string_view>{kDialogScript, kOpenerScript}));

  Result<std::string> served = devhost_page_scripts(config, router, "key");
  ASSERT_TRUE(served.ok()) << served.error();
  const size_t channel = served->find(built(config.page_scripts, kChannelScript));
  const size_t dialog = served->find(built(config.page_scripts, kDialogScript));
  const size_t opener = served->find(built(config.page_scripts, kOpenerScript));
  ASSERT_NE(channel, std::string::npos);
  ASSERT_NE(opener, std::string::npos);
  EXPECT_LT(channel, dialog);
  // This also covers a missing dialog script: npos is the largest size_t and could not be less
  // than the opener's position.
  EXPECT_LT(dialog, opener);
}

}  // namespace
}  // namespace velk::shell
