#pragma once
// The window's desktop: GTK file choosers and message boxes, GIO for opening, and the file
// manager's D-Bus interface for showing an item in its folder.
#include "lib/shell/desktop.h"

typedef struct _GtkWindow GtkWindow;

namespace velk::shell {

class GtkDesktop final : public Desktop {
 public:
  // Dialogs are placed over this window once it exists.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  void pick_files(const FileDialogRequest& request, PathsAnswer answer) override;
  void pick_save_path(const FileDialogRequest& request, PathsAnswer answer) override;
  void show_message(const MessageRequest& request, MessageAnswer answer) override;
  Status<> open_url(const std::string& url) override;
  Status<> open_path(const std::filesystem::path& path) override;
  Status<> reveal_item(const std::filesystem::path& path) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace velk::shell
