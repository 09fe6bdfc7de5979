/*
 * Checks the built configuration, the version parser, the configuration thread and the process
 * start-up settings. The configuration goes through the same builder the program uses, and the
 * access rules, the router and the page server are then asked about the outcome. Tests that change
 * process-wide state or abort do so in a child process, so the other tests keep running.
 */
#include "lib/app/configuration.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "lib/app/config_thread.h"
#include "lib/app/startup.h"
#include "lib/commands/file_commands.h"
#include "lib/shell/command_router.h"
#include "lib/shell/fixed_desktop.h"
#include "lib/shell/page_request.h"

namespace velk::app {
namespace {

// What the program's window and page get from the built configuration.
TEST(Configuration, AdmitsOnlyItsOwnWindowsCallsAndServesItsStartPage) {
  // The real page assets are needed here, because the start page is requested from them further
  // down.
  Result<shell::AppConfig> config = build_configuration(shell::AssetTable(shell::builtin_page_assets()));
  ASSERT_TRUE(config.ok());
  const shell::AccessRules& rules = config->access;
  const std::string& window = config->window.label;
  for (const char* call : {"plugin:dialog|open", "plugin:dialog|message", "plugin:opener|open_url",
                           "plugin:opener|reveal_item_in_dir", "plugin:app|version"}) {
    // Each call must pass for its own window and a local page, and fail when either one alone
    // changes.
    EXPECT_TRUE(admit_component_call(rules, call, window, shell::PageContext::Local).ok()) << call;
    EXPECT_FALSE(admit_component_call(rules, call, "other", shell::PageContext::Local).ok()) << call;
    EXPECT_FALSE(admit_component_call(rules, call, window, shell::PageContext::Remote).ok()) << call;
  }
  // The right window and a local page are not enough: the call itself must be admitted too.
  EXPECT_FALSE(admit_component_call(rules, "plugin:fs|read_file", window, shell::PageContext::Local).ok());

  // The identity the page reads through the app component.
  shell::FixedDesktop desktop({}, [](const std::string&) {});
  // Tasks run inline on this thread, so no waiting is needed before the answers are compared.
  shell::CommandRouter router(*config, {}, {}, desktop, [](std::function<void()> task) { task(); });
  std::vector<std::string> answers;
  for (const char* call : {"plugin:app|name", "plugin:app|version", "plugin:app|identifier"}) {
    router.dispatch(call, nlohmann::json::object(), window, shell::PageContext::Local,
                    [&](Result<shell::Answer> answer) { answers.push_back(answer ? answer->dump() : answer.error()); });
  }
  // Answers are compared as dumped JSON, hence the inner quotes.
  EXPECT_EQ(answers, (std::vector<std::string>{"\"Velk Studio\"", "\"1.0.11\"", "\"com.velk.studio\""}));

  // The window's first page is the start page of the built-in assets.
  const shell::PageResponse page =
      answer_page_request(config->assets, "velk://localhost/" + config->window.page, "velk://localhost");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html");
  EXPECT_NE(std::string(page.body.begin(), page.body.end()).find("<html"), std::string::npos);
  EXPECT_GE(config->window.size.width, config->window.min_size.width);
  EXPECT_GE(config->window.size.height, config->window.min_size.height);
}

TEST(Configuration, ParseVersion) {
  Result<shell::SemanticVersion> v = parse_version("1.0.11");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 0u);
  EXPECT_EQ(v->patch, 11u);
  for (const char* bad : {"", "1", "1.0", "1.0.", "1.0.11-beta", "01.0.1", "1..1", "a.b.c", "1.0.11.2"}) {
    EXPECT_FALSE(parse_version(bad).ok()) << bad;
  }
}

TEST(ConfigThread, BuildsOnceOnItsOwnThreadWithAnEightMebibyteStack) {
  int runs = 0;
  size_t stack = 0;
  char name[16] = {};
  const pthread_t caller = pthread_self();
  bool other_thread = false;
  // Capturing by reference works because the call returns only after the thread has been joined.
  Result<shell::AppConfig> config = build_on_config_thread([&]() -> Result<shell::AppConfig> {
    ++runs;
    other_thread = !pthread_equal(caller, pthread_self());
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    return build_configuration(shell::AssetTable{});
  });
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kConfigThreadStack);
  EXPECT_STREQ(name, "velk-gen-config");
  EXPECT_EQ(config->window.title, "Velk Studio");
}

// Half the range of size_t is more stack than the system can give, so setting the size or creating
// the thread fails and build is never called.
TEST(ConfigThread, AThreadThatCannotStartIsReported) {
  bool ran = false;
  Result<shell::AppConfig> config = build_on_config_thread(
      [&]() -> Result<shell::AppConfig> {
        ran = true;
        return build_configuration(shell::AssetTable{});
      },
      SIZE_MAX / 2);
  ASSERT_FALSE(config.ok());
  EXPECT_TRUE(config.error().starts_with("unable to create thread with 8MiB stack: ")) << config.error();
  EXPECT_FALSE(ran);
}

// The error comes back unchanged, without the thread-creation prefix.
TEST(ConfigThread, ABuildFailureIsPassedOn) {
  Result<shell::AppConfig> config = build_on_config_thread([]() -> Result<shell::AppConfig> { return fail("nope"); });
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error(), "nope");
}

// The programs ignore SIGXFSZ: a write past the file-size limit answers an error and
// leaves no temporary file, where the signal would end the process.
TEST(PrepareProcess, AWritePastTheFileSizeLimitFailsInsteadOfKillingTheProcess) {
  // mkdtemp writes the real name over the X characters, so this must be a writable array.
  char folder[] = "/tmp/velk-fsize-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  // The limit and the ignored signal are set in a child, leaving the test process as it was.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prepare_process();
    // 4096 bytes is far below the 1 MiB written next, so the write must hit the limit.
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto written = commands::write_project_file(folder, "YAML/Map001.yaml", std::string(1 << 20, 'x'));
    const bool too_large = !written.ok() && written.error().ends_with("File too large (os error 27)");
    size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder) / "YAML")) {
      (void)entry;
      ++left;
    }
    ::_exit(too_large && left == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::filesystem::remove_all(folder);
  // A child killed by SIGXFSZ has no exit code, so the signal is reported before the status is
  // compared.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StartupDeathTest, FatalWritesTheMessageAndAborts) {
  EXPECT_DEATH(fatal("unable to create thread with 8MiB stack: boom"), "unable to create thread with 8MiB stack");
}

}  // namespace
}  // namespace velk::app
