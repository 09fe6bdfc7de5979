// Starts a program under X and reports, from X events alone, when its window first showed a
// page, and optionally when the page first answered a click.
//   first-paint-observer [options] -- program [arguments...]
//     --title TEXT       the window to watch, by its name (default "Velk Studio")
//     --colours N        painted once the window shows at least N colours (default 16)
//     --click RRGGBB     after the paint, click the middle of the area of that colour until
//                        another window appears (a dialog the page asked for)
//     --interval MS      time between those clicks (default 40)
//     --timeout SECONDS  give up after this long (default 30)
// Prints "paint <ms>", then " answer <ms> clicks <n>" with --click; times count from the
// program's start. Exits 1 when the window never got there or the program ended first.
//
// The window is watched through the Damage extension: its pixels are read (through shared
// memory) only when it has just been drawn, so the watching costs the program nothing while
// it starts.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string title = "Velk Studio";
  size_t colours = 16;
  std::optional<uint32_t> click;
  int interval_ms = 40;
  int timeout_s = 30;
  std::vector<char*> command;
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: first-paint-observer [--title TEXT] [--colours N] [--click RRGGBB] [--interval MS] "
               "[--timeout SECONDS] -- program [arguments...]\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) usage();
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--title") {
      options.title = value;
    } else if (name == "--colours") {
      options.colours = std::strtoul(value, nullptr, 10);
    } else if (name == "--click") {
      options.click = static_cast<uint32_t>(std::strtoul(value, nullptr, 16));
    } else if (name == "--interval") {
      options.interval_ms = std::atoi(value);
    } else if (name == "--timeout") {
      options.timeout_s = std::atoi(value);
    } else {
      usage();
    }
  }
  if (i + 1 >= argc) usage();
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  options.command.push_back(nullptr);
  return options;
}

// A shared-memory image of the watched window, remade when the window's size changes.
class WindowPixels {
 public:
  explicit WindowPixels(Display* display) : display_(display) {}
  ~WindowPixels() { release(); }

  // The window's pixels as 0x00RRGGBB, or nothing when they cannot be read.
  const XImage* read(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.width <= 0) return nullptr;
    if (!image_ || image_->width != attributes.width || image_->height != attributes.height) {
      release();
      image_ = XShmCreateImage(display_, attributes.visual, attributes.depth, ZPixmap, nullptr, &segment_,
                               attributes.width, attributes.height);
      if (!image_) return nullptr;
      segment_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
      segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
      segment_.readOnly = False;
      XShmAttach(display_, &segment_);
      XSync(display_, False);
      shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    }
    if (!XShmGetImage(display_, window, image_, 0, 0, AllPlanes)) return nullptr;
    return image_;
  }

 private:
  void release() {
    if (!image_) return;
    XShmDetach(display_, &segment_);
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
    image_ = nullptr;
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
};

uint32_t pixel_at(const XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32) {
    uint32_t value;
    std::memcpy(&value, image->data + y * image->bytes_per_line + x * 4, sizeof value);
    return value & 0xFFFFFF;
  }
  return static_cast<uint32_t>(XGetPixel(const_cast<XImage*>(image), x, y)) & 0xFFFFFF;
}

// Counts distinct colours, stopping at the limit.
size_t colour_count(const XImage* image, size_t limit) {
  std::unordered_set<uint32_t> seen;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      seen.insert(pixel_at(image, x, y));
      if (seen.size() >= limit) return seen.size();
    }
  }
  return seen.size();
}

// The middle of the area painted in the colour, when there is one.
std::optional<std::pair<int, int>> middle_of(const XImage* image, uint32_t colour) {
  int left = image->width, top = image->height, right = -1, bottom = -1;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (pixel_at(image, x, y) != colour) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return std::make_pair((left + right) / 2, (top + bottom) / 2);
}

bool named(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

bool is_popup(Display* display, Window window) {
  XWindowAttributes attributes;
  return !XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect;
}

int silent_errors(Display*, XErrorEvent*) { return 0; }  // a window may vanish while we look

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first-paint-observer: cannot open the display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "first-paint-observer: the X server lacks the Damage or MIT-SHM extension\n");
    return 1;
  }
  XSetErrorHandler(silent_errors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // the program and its web processes end together
    execvp(options.command[0], options.command.data());
    std::perror("first-paint-observer: exec");
    _exit(127);
  }
  setpgid(child, child);
  auto elapsed_ms = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); };

  std::optional<WindowPixels> pixels(std::in_place, display);
  Window target = 0;
  Damage damage = 0;
  std::optional<long> painted, answered;
  std::optional<std::pair<int, int>> click_at;
  long next_click = 0;
  int clicks = 0;
  bool program_ended = false;

  auto look = [&] {
    const long now = elapsed_ms();
    const XImage* image = pixels->read(target);
    if (!image) return;
    if (!painted && colour_count(image, options.colours) >= options.colours) painted = now;
    if (painted && options.click && !click_at) click_at = middle_of(image, *options.click);
  };

  const bool wants_answer = options.click.has_value();
  while (!(painted && (!wants_answer || answered)) && elapsed_ms() < options.timeout_s * 1000L) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) {
        const Window window = event.xmap.window;
        if (!target && named(display, window, options.title)) {
          target = window;
          damage = XDamageCreate(display, target, XDamageReportNonEmpty);
          look();
        } else if (target && window != target && clicks > 0 && !answered && !is_popup(display, window)) {
          answered = elapsed_ms();
        }
      } else if (event.type == damage_event + XDamageNotify) {
        // Take every pending report at once, then read the pixels once.
        while (XCheckTypedEvent(display, damage_event + XDamageNotify, &event)) {
        }
        XDamageSubtract(display, damage, None, None);
        if (!painted || (wants_answer && !click_at)) look();
      }
    }
    if (click_at && !answered && elapsed_ms() >= next_click) {
      int x = 0, y = 0;
      Window ignored;
      XTranslateCoordinates(display, target, root, click_at->first, click_at->second, &x, &y, &ignored);
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      XFlush(display);
      ++clicks;
      next_click = elapsed_ms() + options.interval_ms;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      program_ended = true;
      break;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, click_at ? std::max<long>(1, next_click - elapsed_ms()) : 20);
  }

  if (!program_ended) {
    kill(-child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  pixels.reset();
  if (damage) XDamageDestroy(display, damage);
  XCloseDisplay(display);

  if (!painted) {
    std::fprintf(stderr, "first-paint-observer: %s\n",
                 program_ended ? "the program ended before its window was painted"
                 : target      ? "the window never showed a page"
                               : "no window appeared");
    return 1;
  }
  std::printf("paint %ld", *painted);
  if (wants_answer) {
    if (!answered) {
      std::printf("\n");
      std::fprintf(stderr, "first-paint-observer: no dialog appeared after %d clicks\n", clicks);
      return 1;
    }
    std::printf(" answer %ld clicks %d", *answered, clicks);
  }
  std::printf("\n");
  return 0;
}
