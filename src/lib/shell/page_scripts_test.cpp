#include "lib/shell/page_scripts.h"

#include <gtest/gtest.h>

#include "lib/shell/http_devhost.h"

namespace velk::shell {
namespace {

class NoDesktop final : public Desktop {
 public:
  void pick_files(const FileDialogRequest&, PathsAnswer) override {}
  void pick_save_path(const FileDialogRequest&, PathsAnswer) override {}
  void show_message(const MessageRequest&, MessageAnswer) override {}
  Status<> open_url(const std::string&) override { return Ok{}; }
  Status<> open_path(const std::filesystem::path&) override { return Ok{}; }
  Status<> reveal_item(const std::filesystem::path&) override { return Ok{}; }
};

TEST(PageScripts, ChannelScriptCarriesTheKeyOrThePlaceholder) {
  const std::string with_key = channel_script("linux", "velk-ipc://localhost/", "ab<>cd", BodyForm::Text);
  EXPECT_NE(with_key.find(R"(const key = "ab<>cd";)"), std::string::npos);
  EXPECT_NE(with_key.find(R"(const endpoint = "velk-ipc://localhost/";)"), std::string::npos);
  EXPECT_NE(with_key.find(R"(os: "linux")"), std::string::npos);
  EXPECT_EQ(with_key.find(kInvokeKeyPlaceholder), std::string::npos);

  const std::string served = channel_script("linux", "/ipc/", std::nullopt, BodyForm::Blob);
  EXPECT_NE(served.find("\"" + std::string(kInvokeKeyPlaceholder) + "\""), std::string::npos);
}

TEST(PageScripts, ChannelComesFirstThenDialogThenOpener) {
  AppConfig config;
  config.access = build_access_rules();
  NoDesktop desktop;
  std::vector<std::unique_ptr<Component>> components;
  components.push_back(make_dialog_component());
  components.push_back(make_opener_component());
  CommandRouter router(config, std::move(components), {}, desktop, [](std::function<void()>) {});

  const std::vector<std::string> scripts = router.page_scripts();
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], dialog_script());
  EXPECT_EQ(scripts[1], opener_script());

  const std::string served = devhost_page_scripts(router);
  const size_t channel = served.find("window.__VELK_IPC__ =");
  const size_t dialog = served.find("window.confirm =");
  const size_t opener = served.find("addEventListener(\"click\"");
  ASSERT_NE(channel, std::string::npos);
  EXPECT_LT(channel, dialog);
  EXPECT_LT(dialog, opener);
}

}  // namespace
}  // namespace velk::shell
