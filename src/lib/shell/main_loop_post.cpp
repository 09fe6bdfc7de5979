#include "lib/shell/main_loop_post.h"

#include <glib.h>

namespace velk::shell {

PostToMain post_to_main_loop() {
  return [](std::function<void()> task) {
    using Task = std::function<void()>;
    // A source of its own rather than g_main_context_invoke, which may run the task at once on
    // the calling thread when the loop is between two turns.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          (*static_cast<Task*>(data))();
          return G_SOURCE_REMOVE;
        },
        new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  };
}

}  // namespace velk::shell
