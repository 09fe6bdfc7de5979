/*
 * Answers dialogs from answers_ and sends message and opener calls to report_, one line each; the
 * pickers report nothing. The callbacks run inside the call, so an answer arrives before the
 * request returns.
 */
#include "lib/shell/fixed_desktop.h"

namespace velk::shell {

void FixedDesktop::pick_files(const FileDialogRequest& request, PathsAnswer answer) {
  // Only a folder request with a configured folder gets a path; a file request is answered as
  // cancelled.
  if (request.directory && answers_.folder) {
    return answer(std::optional<std::vector<std::string>>{std::vector<std::string>{*answers_.folder}});
  }
  answer(std::optional<std::vector<std::string>>{});
}

void FixedDesktop::pick_save_path(const FileDialogRequest&, PathsAnswer answer) {
  answer(std::optional<std::vector<std::string>>{});
}

void FixedDesktop::show_message(const MessageRequest& request, MessageAnswer answer) {
  // Reported before answering, so lines caused by the answer come after it.
  report_("message " + request.message);
  // Without confirm, OkCancel and YesNoCancel give Cancel and YesNo gives No.
  const bool yes = answers_.confirm;
  switch (request.buttons) {
    case MessageButtons::Ok:
      return answer(MessageChoice::Ok);
    case MessageButtons::OkCancel:
      return answer(yes ? MessageChoice::Ok : MessageChoice::Cancel);
    case MessageButtons::YesNo:
      return answer(yes ? MessageChoice::Yes : MessageChoice::No);
    case MessageButtons::YesNoCancel:
      return answer(yes ? MessageChoice::Yes : MessageChoice::Cancel);
  }
}

Status<> FixedDesktop::open_url(const std::string& url) {
  report_("open_url " + url);
  return Ok{};
}

Status<> FixedDesktop::open_path(const std::filesystem::path& path) {
  report_("open_path " + path.string());
  return Ok{};
}

Status<> FixedDesktop::reveal_item(const std::filesystem::path& path) {
  report_("reveal_item " + path.string());
  return Ok{};
}

}  // namespace velk::shell
