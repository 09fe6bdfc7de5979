/*
 * Answers the page's dialog, opener and application identity commands. A command's arguments are
 * read into typed values first, and a failed read becomes an error reply before the Desktop is
 * touched. Dialog commands reply from a callback given to the Desktop, while opener and identity
 * commands reply before call returns. Every path ends in one reply, with not_found for an unknown
 * command. The classes are local to this file, and the factories at its end are how other code
 * gets them.
 */
#include <array>

#include "base/json_arguments.h"
#include "lib/shell/component.h"
#include "lib/shell/page_scripts.h"

namespace velk::shell {
namespace {

using nlohmann::json;

Err<std::string> not_found(std::string_view command) { return fail("Command " + std::string(command) + " not found"); }

// The first failure among argument reads, in reading order.
template <class... Reads>
std::optional<std::string> first_failure(const Reads&... reads) {
  // The fold goes left to right and skips the assignment once a failure is held. If both
  // "multiple" and "title" fail, the error for "multiple" is returned.
  std::optional<std::string> failure;
  ((failure || reads.ok() ? void() : void(failure = reads.error())), ...);
  return failure;
}

Result<FileDialogRequest> read_dialog_options(std::string_view command, const json& args) {
  Result<json> options = ArgumentReader(command, args).optional_object("options");
  if (!options) return fail(options.error());
  ArgumentReader read(command, *options);
  FileDialogRequest request;
  // Each read has two layers: the result says whether reading failed, and the optional inside says
  // whether the argument was given. The results may be dereferenced only after first_failure has
  // found nothing.
  auto directory = read.optional_flag("directory");
  auto multiple = read.optional_flag("multiple");
  auto title = read.optional_text("title");
  auto default_path = read.optional_text("defaultPath");
  if (auto failure = first_failure(directory, multiple, title, default_path)) return fail(*failure);
  request.directory = directory->value_or(false);
  request.multiple = multiple->value_or(false);
  request.title = title->value_or("");
  request.default_path = default_path->value_or("");
  return request;
}

// Matches exactly, including case: "warning" gives MessageKind::Warning, "Warning" gives nothing.
// An absent text equals no name either, so callers test for presence first and can take an empty
// result to mean an unknown name.
template <class E>
std::optional<E> parse_name(const std::optional<std::string>& text,
                            std::initializer_list<std::pair<std::string_view, E>> names) {
  for (const auto& [name, value] : names) {
    if (text == name) return value;
  }
  return std::nullopt;
}

// Only "message" is required. Without a title the text is empty, and an absent kind or button set
// keeps the defaults of MessageRequest, Info and Ok. A name that is given but unknown is an error,
// not a default.
Result<MessageRequest> read_message(const json& args) {
  ArgumentReader read("message", args);
  auto message = read.text("message");
  auto title = read.optional_text("title");
  auto kind = read.optional_text("kind");
  auto buttons = read.optional_text("buttons");
  if (auto failure = first_failure(message, title, kind, buttons)) return fail(*failure);

  MessageRequest request;
  request.message = *message;
  request.title = title->value_or("");
  if (*kind) {
    auto parsed = parse_name<MessageKind>(
        *kind, {{"info", MessageKind::Info}, {"warning", MessageKind::Warning}, {"error", MessageKind::Error}});
    if (!parsed) return fail("Unknown message kind: " + **kind);
    request.kind = *parsed;
  }
  if (*buttons) {
    auto parsed = parse_name<MessageButtons>(*buttons, {{"Ok", MessageButtons::Ok},
                                                        {"OkCancel", MessageButtons::OkCancel},
                                                        {"YesNo", MessageButtons::YesNo},
                                                        {"YesNoCancel", MessageButtons::YesNoCancel}});
    if (!parsed) return fail("Unknown message buttons: " + **buttons);
    request.buttons = *parsed;
  }
  return request;
}

std::string choice_text(MessageChoice choice) {
  switch (choice) {
    case MessageChoice::Ok:
      return "Ok";
    case MessageChoice::Cancel:
      return "Cancel";
    case MessageChoice::Yes:
      return "Yes";
    case MessageChoice::No:
      return "No";
  }
  // Reached only by a value outside the enumeration, which then counts as a cancel. The switch has
  // no default, so a compiler can warn when a choice is added but not handled.
  return "Cancel";
}

class DialogComponent final : public Component {
 public:
  std::string_view name() const override { return "dialog"; }
  std::string_view page_script() const override { return kDialogScript; }

  void call(std::string_view command, const json& args, const CallContext& context, Reply reply) override {
    if (command == "open" || command == "save") {
      // The request is a local of this call. A Desktop that answers after returning must copy what
      // it still needs from it.
      Result<FileDialogRequest> request = read_dialog_options(command, args);
      if (!request) return reply(fail(request.error()));
      // Fixes the shape of the answer: a list only for "open" with "multiple", otherwise a single
      // path, so "save" never answers with a list.
      const bool many = command == "open" && request->multiple;
      auto answer = [reply, many](Result<std::optional<std::vector<std::string>>> paths) {
        if (!paths) return reply(fail(paths.error()));
        if (!*paths) return reply(Answer(nullptr));  // cancelled
        if (many) return reply(Answer(**paths));
        // For the paths "/a" and "/b" the list form answers both and the single form answers "/a".
        // An empty selection is an empty list in the first form and null in the second.
        reply((*paths)->empty() ? Answer(nullptr) : Answer((*paths)->front()));
      };
      if (command == "open") {
        context.desktop.pick_files(*request, answer);
      } else {
        // Both commands read the same options, so a save request could arrive asking for a folder
        // or several files; these are cleared before the dialog sees them.
        request->directory = false;
        request->multiple = false;
        context.desktop.pick_save_path(*request, answer);
      }
      return;
    }
    if (command == "message") {
      Result<MessageRequest> request = read_message(args);
      if (!request) return reply(fail(request.error()));
      // The callback keeps its own copy of reply, because the user may answer long after this call
      // has returned.
      context.desktop.show_message(*request, [reply](Result<MessageChoice> choice) {
        if (!choice) return reply(fail(choice.error()));
        reply(Answer(choice_text(*choice)));
      });
      return;
    }
    reply(not_found(command));
  }
};

class OpenerComponent final : public Component {
 public:
  std::string_view name() const override { return "opener"; }
  std::string_view page_script() const override { return kOpenerScript; }

  void call(std::string_view command, const json& args, const CallContext& context, Reply reply) override {
    // run returns a value on every path, so the single reply is made here and no branch can forget
    // or repeat it.
    reply(run(command, args, context));
  }

 private:
  static Result<Answer> run(std::string_view command, const json& args, const CallContext& context) {
    ArgumentReader read(command, args);
    const OpenerScope& scope = context.config.access.opener_scope;
    if (command == "open_url" || command == "open_path") {
      const bool url = command == "open_url";
      auto target = read.text(url ? "url" : "path");
      if (!target) return fail(target.error());
      auto with = read.optional_text("with");
      if (!with) return fail(with.error());
      const std::string app = with->value_or("");
      // The scope is asked before the Desktop, so a refused target is never opened. An absent
      // "with" is checked as an empty application name.
      Status<> allowed = url ? check_open_url(scope, *target, app) : check_open_path(scope, *target, app);
      if (!allowed) return fail(allowed.error());
      Status<> opened = url ? context.desktop.open_url(*target) : context.desktop.open_path(*target);
      if (!opened) return fail(opened.error());
      return Answer(nullptr);
    }
    if (command == "reveal_item_in_dir") {
      auto paths = read.texts("paths");
      if (!paths) return fail(paths.error());
      if (paths->empty()) return fail("reveal_item_in_dir needs at least one path");
      // Stops at the first failure without undoing anything: if the second of three paths fails,
      // the first has been shown and the third is not tried.
      for (const std::string& path : *paths) {
        Status<> shown = context.desktop.reveal_item(path);
        if (!shown) return fail(shown.error());
      }
      return Answer(nullptr);
    }
    return not_found(command);
  }
};

// One core set. Of its commands this layer answers only the application's identity.
class CoreComponent final : public Component {
 public:
  explicit CoreComponent(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

  void call(std::string_view command, const json&, const CallContext& context, Reply reply) override {
    const Identity& id = context.config.identity;
    // Both the set and the command must match, so "name" asked of the "window" set is not found.
    if (name_ == "app" && command == "name") return reply(Answer(id.product_name));
    if (name_ == "app" && command == "version") return reply(Answer(id.version.text()));
    if (name_ == "app" && command == "identifier") return reply(Answer(id.identifier));
    reply(not_found(command));
  }

 private:
  // name() returns a view into this string, valid only while the component lives.
  std::string name_;
};

}  // namespace

std::unique_ptr<Component> make_dialog_component() { return std::make_unique<DialogComponent>(); }
std::unique_ptr<Component> make_opener_component() { return std::make_unique<OpenerComponent>(); }

std::vector<std::unique_ptr<Component>> make_core_components() {
  std::vector<std::unique_ptr<Component>> out;
  // Only "app" has commands that succeed here; the other sets answer every command with not_found.
  for (const char* name : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    out.push_back(std::make_unique<CoreComponent>(name));
  }
  return out;
}

}  // namespace velk::shell
