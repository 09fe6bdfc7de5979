#pragma once
// The desktop facilities the components use: native dialogs and the system opener. The window
// implements it with GTK and GIO; the test host answers with fixed values.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "lib/commands/desktop_services.h"

namespace velk::shell {

struct FileDialogRequest {
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::string default_path;
};

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageKind { Info, Warning, Error };
enum class MessageChoice { Ok, Cancel, Yes, No };

struct MessageRequest {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::Ok;
};

// Chosen paths; nothing when the user cancelled.
using PathsAnswer = std::function<void(Result<std::optional<std::vector<std::string>>>)>;
using MessageAnswer = std::function<void(Result<MessageChoice>)>;

class Desktop : public commands::DesktopServices {
 public:
  // Each answer is called exactly once, on the main thread, possibly after the call returned.
  virtual void pick_files(const FileDialogRequest& request, PathsAnswer answer) = 0;
  virtual void pick_save_path(const FileDialogRequest& request, PathsAnswer answer) = 0;
  virtual void show_message(const MessageRequest& request, MessageAnswer answer) = 0;
  virtual Status<> open_url(const std::string& url) = 0;
};

}  // namespace velk::shell
