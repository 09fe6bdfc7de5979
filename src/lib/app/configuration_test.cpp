#include "lib/app/configuration.h"

#include <gtest/gtest.h>

#include "lib/app/config_thread.h"
#include "lib/app/startup.h"

namespace velk::app {
namespace {

TEST(Configuration, HoldsTheProgramsFixedValues) {
  Result<shell::AppConfig> config = build_configuration(shell::AssetTable{});
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(config->identity.product_name, "Velk Studio");
  EXPECT_EQ(config->identity.identifier, "com.velk.studio");
  EXPECT_EQ(config->identity.version.text(), "1.0.11");
  EXPECT_EQ(config->package.description, "Velk Studio & Wrapper");
  EXPECT_EQ(config->package.package_name, "velk-studio");
  const shell::WindowConfig& w = config->window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Velk Studio");
  EXPECT_EQ(w.size.width, 1280);
  EXPECT_EQ(w.size.height, 840);
  EXPECT_EQ(w.min_size.width, 900);
  EXPECT_EQ(w.min_size.height, 600);
  EXPECT_TRUE(w.resizable && w.maximizable && w.closable);
  EXPECT_FALSE(w.fullscreen || w.maximized);
  EXPECT_EQ(config->access.allowed.size(), 98u);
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

TEST(ConfigThread, ABuildFailureIsPassedOn) {
  Result<shell::AppConfig> config = build_on_config_thread([]() -> Result<shell::AppConfig> { return fail("nope"); });
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error(), "nope");
}

TEST(StartupDeathTest, FatalWritesTheMessageAndAborts) {
  EXPECT_DEATH(fatal("unable to create thread with 8MiB stack: boom"), "unable to create thread with 8MiB stack");
}

}  // namespace
}  // namespace velk::app
