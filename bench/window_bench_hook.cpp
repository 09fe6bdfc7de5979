// Loaded into build/velk-studio by the window benchmarks (LD_PRELOAD; the program itself is not
// changed): when the window makes its user content manager, this adds the benchmark's script
// ($VELK_BENCH_SCRIPT) to every page at document start and answers the script's messages.
//
// The script posts a text with window.webkit.messageHandlers.velkBench.postMessage(text); the
// text is printed on standard output as one line "velk-bench TEXT", and the promise answers the
// resident memory of the window's web process and of the program in KiB, and the processor time
// both have used so far in milliseconds, as {"webKib":N,"uiKib":N,"uiPeakKib":N,"webCpuMs":N,"uiCpuMs":N}
// (uiPeakKib: the program's largest resident memory yet),
// read from /proc at that moment.
#include <dlfcn.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The number on the "Key:" line of /proc/PID/status (kB for sizes), 0 when absent.
long status_kib(const std::filesystem::path& status, const std::string& key) {
  std::istringstream in(read_text(status));
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(key + ":")) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return 0;
}

// User and system time of a process from /proc/PID/stat, in milliseconds.
long cpu_ms(const std::filesystem::path& process) {
  const std::string stat = read_text(process / "stat");
  // The fields after the command name (which may hold blanks) start after its closing ")".
  std::istringstream in(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int k = 3; k <= 15 && in >> field; k++) {
    if (k == 14 || k == 15) ticks += std::strtol(field.c_str(), nullptr, 10);
  }
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// The largest resident web process among this program's children.
std::filesystem::path web_process() {
  const long parent = getpid();
  std::filesystem::path largest;
  long largest_kib = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    if (!read_text(entry.path() / "comm").starts_with("WebKitWebProces")) continue;
    const std::filesystem::path status = entry.path() / "status";
    const long kib = status_kib(status, "VmRSS");
    if (status_kib(status, "PPid") == parent && kib > largest_kib) {
      largest = entry.path();
      largest_kib = kib;
    }
  }
  return largest;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(value);
  std::printf("velk-bench %s\n", text);
  std::fflush(stdout);
  g_free(text);
  const std::filesystem::path web = web_process();
  const bool found = !web.empty();
  const std::string answer = "{\"webKib\":" + std::to_string(found ? status_kib(web / "status", "VmRSS") : 0) +
                             ",\"uiKib\":" + std::to_string(status_kib("/proc/self/status", "VmRSS")) +
                             ",\"uiPeakKib\":" + std::to_string(status_kib("/proc/self/status", "VmHWM")) +
                             ",\"webCpuMs\":" + std::to_string(found ? cpu_ms(web) : 0) +
                             ",\"uiCpuMs\":" + std::to_string(cpu_ms("/proc/self")) + "}";
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

}  // namespace

extern "C" WebKitUserContentManager* webkit_user_content_manager_new() {
  using Make = WebKitUserContentManager* (*)();
  static const Make real = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "webkit_user_content_manager_new"));
  WebKitUserContentManager* manager = real();
  const char* script_path = std::getenv("VELK_BENCH_SCRIPT");
  if (!script_path) return manager;
  const std::string source = read_text(script_path);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager, "script-message-with-reply-received::velkBench", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "velkBench", nullptr);
  return manager;
}
