#pragma once
// The test host's desktop: every dialog answers at once with a value fixed on the command line,
// and the opener only reports what it was asked to open.
#include <functional>
#include <optional>
#include <string>

#include "lib/shell/desktop.h"

namespace velk::shell {

struct FixedAnswers {
  std::optional<std::string> folder;  // answered by every folder picker; none means cancel
  bool confirm = false;               // answer to every question
};

class FixedDesktop final : public Desktop {
 public:
  using Report = std::function<void(const std::string& line)>;
  FixedDesktop(FixedAnswers answers, Report report) : answers_(std::move(answers)), report_(std::move(report)) {}

  void pick_files(const FileDialogRequest& request, PathsAnswer answer) override;
  void pick_save_path(const FileDialogRequest& request, PathsAnswer answer) override;
  void show_message(const MessageRequest& request, MessageAnswer answer) override;
  Status<> open_url(const std::string& url) override;
  Status<> open_path(const std::filesystem::path& path) override;
  Status<> reveal_item(const std::filesystem::path& path) override;

 private:
  FixedAnswers answers_;
  Report report_;
};

}  // namespace velk::shell
