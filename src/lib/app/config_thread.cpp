/*
 * Runs a configuration build on a separate thread and blocks until it ends. The job sits on the
 * caller's stack, and the join both keeps it alive for the thread and makes the result visible
 * here.
 */
#include "lib/app/config_thread.h"

#include <pthread.h>

#include <optional>

#include "base/system_text.h"

namespace velk::app {
namespace {

struct Job {
  std::function<Result<shell::AppConfig>()> build;
  std::optional<Result<shell::AppConfig>> result;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  // Linux allows 15 characters plus the terminator, which this name fills exactly.
  pthread_setname_np(pthread_self(), "velk-gen-config");
  job->result.emplace(job->build());
  return nullptr;
}

}  // namespace

Result<shell::AppConfig> build_on_config_thread(std::function<Result<shell::AppConfig>()> build, size_t stack_size) {
  const std::string refusal = "unable to create thread with 8MiB stack: ";
  Job job{std::move(build), std::nullopt};
  pthread_attr_t attr;
  if (int err = pthread_attr_init(&attr); err != 0) return fail(refusal + system_error_text(err));
  int err = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (err == 0) err = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  // After a failed start there is no thread to join, and build has not run.
  if (err != 0) return fail(refusal + system_error_text(err));

  if (int join = pthread_join(thread, nullptr); join != 0) {
    return fail("Failed to wait for the configuration thread: " + system_error_text(join));
  }
  if (!job.result) return fail("The configuration thread ended without a configuration");
  return std::move(*job.result);
}

}  // namespace velk::app
