/*
 * Turns file, folder and message requests into native GTK dialogs, and opens or reveals items
 * through GIO and D-Bus. Each dialog is shown without waiting: a heap-allocated call record
 * carries the answer callback to the "response" handler, which takes ownership, reads the result,
 * releases the dialog and then runs the callback. Opening and revealing work differently,
 * finishing before they return and reporting a Status. Paths become file URIs first, so relative
 * paths fail there.
 */
#include "lib/shell/gtk_desktop.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "base/system_text.h"

namespace velk::shell {
namespace {

// Takes over the error and frees it, so the caller's pointer must not be used afterwards. A null
// error gives "unknown error".
std::string take_error(GError* error) {
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

// Lives from run_file_dialog until the response handler, which deletes it.
struct PathsCall {
  PathsAnswer answer;
  bool multiple = false;
};

// Copies the names GTK hands out and frees the originals. In single mode a choice without a local
// file name gives an empty list.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser, bool multiple) {
  std::vector<std::string> paths;
  if (multiple) {
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* it = files; it; it = it->next) paths.emplace_back(static_cast<char*>(it->data));
    // Frees both the list cells and the strings in them; the vector holds its own copies.
    g_slist_free_full(files, g_free);
  } else if (char* file = gtk_file_chooser_get_filename(chooser)) {
    paths.emplace_back(file);
    g_free(file);
  }
  return paths;
}

// Cancelling or closing passes on no value at all, which differs from an accepted but empty list.
void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes ownership at once, so the record is freed however the function ends.
  std::unique_ptr<PathsCall> call(static_cast<PathsCall*>(data));
  std::optional<std::vector<std::string>> result;
  if (response == GTK_RESPONSE_ACCEPT) result = chosen_paths(GTK_FILE_CHOOSER(dialog), call->multiple);
  // Drops the reference held since creation. The paths must be read before this, and the answer
  // runs with the dialog already released.
  g_object_unref(dialog);
  call->answer(std::move(result));
}

// An existing folder is opened as it is. Otherwise a save splits the path: for "/home/a/new.txt"
// it opens "/home/a", if that exists, and suggests the name "new.txt". An open dialog instead
// selects the file itself.
void set_start_location(GtkFileChooser* chooser, const std::string& path, bool save) {
  if (path.empty()) return;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else if (save) {
    std::unique_ptr<char, decltype(&g_free)> dir(g_path_get_dirname(path.c_str()), &g_free);
    std::unique_ptr<char, decltype(&g_free)> base(g_path_get_basename(path.c_str()), &g_free);
    if (g_file_test(dir.get(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, dir.get());
    // The suggested name is set even when its folder does not exist, so only the location is lost.
    gtk_file_chooser_set_current_name(chooser, base.get());
  } else {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// Returns as soon as the dialog is shown; the answer arrives later from the main loop.
void run_file_dialog(GtkWindow* parent, GtkFileChooserAction action, const FileDialogRequest& request,
                     PathsAnswer answer) {
  const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  // A null title leaves the choice of title to GTK.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                             parent, action, save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  set_start_location(chooser, request.default_path, save);
  // Ownership passes to on_file_response through the signal's data pointer.
  auto* call = new PathsCall{std::move(answer), request.multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

struct MessageCall {
  MessageAnswer answer;
  // Kept because closing the box means something different for each set of buttons.
  MessageButtons buttons;
};

// Maps a response to one of the choices the box offered. Closing a YesNo box counts as No and
// closing an Ok box as Ok, while the two sets with a Cancel button give Cancel.
MessageChoice choice_of(gint response, MessageButtons buttons) {
  switch (response) {
    case GTK_RESPONSE_OK:
      return MessageChoice::Ok;
    case GTK_RESPONSE_YES:
      return MessageChoice::Yes;
    case GTK_RESPONSE_NO:
      return MessageChoice::No;
    default:
      break;  // Cancel, or the box was closed
  }
  if (buttons == MessageButtons::Ok) return MessageChoice::Ok;
  if (buttons == MessageButtons::YesNo) return MessageChoice::No;
  return MessageChoice::Cancel;
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<MessageCall> call(static_cast<MessageCall*>(data));
  // The box goes away before the answer runs, so a callback that opens another dialog does not
  // stack on this one.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  call->answer(choice_of(response, call->buttons));
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

// The response ids given here are the ones choice_of translates back, so a new button needs a case
// in both. The default response is what Enter activates.
void add_buttons(GtkDialog* dialog, MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      gtk_dialog_add_button(dialog, "_OK", GTK_RESPONSE_OK);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
      return;
    case MessageButtons::OkCancel:
      gtk_dialog_add_button(dialog, "_Cancel", GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(dialog, "_OK", GTK_RESPONSE_OK);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
      return;
    case MessageButtons::YesNo:
      gtk_dialog_add_button(dialog, "_No", GTK_RESPONSE_NO);
      gtk_dialog_add_button(dialog, "_Yes", GTK_RESPONSE_YES);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_YES);
      return;
    case MessageButtons::YesNoCancel:
      gtk_dialog_add_button(dialog, "_Cancel", GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(dialog, "_No", GTK_RESPONSE_NO);
      gtk_dialog_add_button(dialog, "_Yes", GTK_RESPONSE_YES);
      gtk_dialog_set_default_response(dialog, GTK_RESPONSE_YES);
      return;
  }
}

// Success means a handler was launched, not that it managed to show the item.
Status<> launch_uri(const std::string& uri, std::string_view what) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return Ok{};
  return fail("Failed to open " + std::string(what) + ": " + take_error(error));
}

// Gives an empty string when GLib cannot convert the path, as with a relative one; callers test
// for that.
std::string file_uri(const std::filesystem::path& path) {
  std::unique_ptr<char, decltype(&g_free)> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr), &g_free);
  return uri ? uri.get() : std::string();
}

// Asks the desktop's file manager to show the item selected.
bool show_items_over_dbus(const std::string& uri) {
  // Blocks the calling thread, and the method call below waits at most 3000 milliseconds for its
  // reply.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  // The array ends in null because the "^as" format reads it as a null-terminated string list.
  const char* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
  g_object_unref(bus);
  // No reply means an error or a timeout, and the caller then falls back to opening the folder.
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

void GtkDesktop::pick_files(const FileDialogRequest& request, PathsAnswer answer) {
  run_file_dialog(parent_, request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                  request, std::move(answer));
}

void GtkDesktop::pick_save_path(const FileDialogRequest& request, PathsAnswer answer) {
  run_file_dialog(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, request, std::move(answer));
}

void GtkDesktop::show_message(const MessageRequest& request, MessageAnswer answer) {
  // The text goes through "%s" so that percent signs in it are not read as format directives.
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(request.kind), GTK_BUTTONS_NONE, "%s", request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.empty() ? "Velk Studio" : request.title.c_str());
  add_buttons(GTK_DIALOG(dialog), request.buttons);
  auto* call = new MessageCall{std::move(answer), request.buttons};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), call);
  // Shown without a nested loop, so the channel keeps answering other calls.
  gtk_widget_show(dialog);
}

// The temporary label lives until launch_uri returns, so passing it as a view is fine.
Status<> GtkDesktop::open_url(const std::string& url) { return launch_uri(url, "url " + url); }

Status<> GtkDesktop::open_path(const std::filesystem::path& path) {
  const std::string uri = file_uri(path);
  if (uri.empty()) return fail("Failed to open " + display_path(path) + ": not an absolute path");
  return launch_uri(uri, display_path(path));
}

// Without a file manager answering on the bus, the containing folder is opened with nothing
// selected: "/home/a/x.txt" opens "/home/a".
Status<> GtkDesktop::reveal_item(const std::filesystem::path& path) {
  const std::string uri = file_uri(path);
  if (uri.empty()) return fail("Failed to reveal " + display_path(path) + ": not an absolute path");
  if (show_items_over_dbus(uri)) return Ok{};
  return open_path(path.parent_path());
}

}  // namespace velk::shell
