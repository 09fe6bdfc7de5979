/*
 * Drives the router and the channel with a fake desktop and a main loop run by hand, and tests the
 * body and answer functions directly. The fixture's handler runs on worker threads that post their
 * answers to TestLoop; the test's thread runs those tasks in run_until until the reply has filled
 * a local variable. Dialog and opener calls end in FakeDesktop, which records them, so a test can
 * also show that a refused call reached nothing. Routers refer to the fixture's members and must
 * go first, as the tests' local routers do.
 */
#include "lib/shell/command_router.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "lib/shell/command_channel.h"
#include "lib/shell/inflate_for_test.h"

namespace velk::shell {
namespace {

using nlohmann::json;

// Stands in for the main loop: the workers post to it, the test's thread runs what they posted.
class TestLoop {
 public:
  // The returned function keeps a pointer to this loop, so the loop must outlive every router that
  // was given it.
  PostToMain poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      wake_.notify_all();
    };
  }

  // Runs posted tasks until `done` holds; false when it still does not after a few seconds.
  bool run_until(const std::function<bool()>& done) {
    // One deadline covers the whole wait, however many tasks run, so a stream of tasks that do not
    // help cannot extend the time spent waiting for the next one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // `done` is checked before the queue, so a reply that came during the call itself returns true
    // at once. It needs no lock where the posted tasks set what it reads, because they run on this
    // same thread.
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The predicate covers a task queued before the wait began and a wake-up without a task.
        // False means that the deadline passed with the queue still empty.
        if (!wake_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // The lock is released by now. A task that posts another one would otherwise lock the same
      // non-recursive mutex twice, and workers could not post while it runs.
      task();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

// Answers dialogs with what the test set; records what it was asked to open.
class FakeDesktop final : public Desktop {
 public:
  // Without a value this is a cancelled dialog, which the dialog component answers with null.
  std::optional<std::vector<std::string>> paths;
  MessageChoice choice = MessageChoice::Ok;
  std::vector<std::string> calls;

  void pick_files(const FileDialogRequest& r, PathsAnswer answer) override {
    // The record keeps the dialog's kind, title and start path, for example "pick dir Open|/p", so
    // one string comparison checks all three options.
    calls.push_back(std::string("pick ") + (r.directory ? "dir " : "file ") + r.title + "|" + r.default_path);
    answer(paths);
  }
  void pick_save_path(const FileDialogRequest&, PathsAnswer answer) override {
    calls.push_back("save");
    answer(paths);
  }
  void show_message(const MessageRequest& r, MessageAnswer answer) override {
    calls.push_back("message " + r.message);
    answer(choice);
  }
  Status<> open_url(const std::string& url) override {
    calls.push_back("open_url " + url);
    return Ok{};
  }
  Status<> open_path(const std::filesystem::path& p) override {
    calls.push_back("open_path " + p.string());
    return Ok{};
  }
  Status<> reveal_item(const std::filesystem::path& p) override {
    calls.push_back("reveal " + p.string());
    return Ok{};
  }
};

class RouterTest : public ::testing::Test {
 protected:
  // The rules built here admit component calls from the window labelled "main", the default label
  // in call(). The router keeps a reference to config_, so this is filled before a router is made.
  RouterTest() {
    config_.identity = {"Velk Studio", {1, 0, 11}, "com.velk.studio"};
    config_.window.label = "main";
    config_.access = build_access_rules();
  }

  // Without components the router still has the core sets, which its constructor adds. The handler
  // writes to the fixture through `this` and runs on a worker thread.
  CommandRouter make_router(bool with_components = true) {
    std::vector<std::unique_ptr<Component>> components;
    if (with_components) {
      components.push_back(make_dialog_component());
      components.push_back(make_opener_component());
    }
    CommandHandler handler{[this](std::string_view name, const commands::CommandPayload& payload,
                                  commands::DesktopServices&) -> Result<Answer> {
                             // Recorded before the outcome is chosen, so the commands that fail or
                             // throw are listed too.
                             handled_.emplace_back(name);
                             if (name == "fails") return fail("it failed");
                             // The exception leaves the handler on a worker thread; the tests
                             // expect it to come back as an error answer and the worker to go on.
                             if (name == "throws") throw std::bad_alloc();
                             const json& args = std::get<json>(payload);
                             // Answers the value with its JSON type kept: a string gives a text
                             // answer and 5 stays a number. The object is const, so operator[]
                             // cannot add a missing key and the caller must supply "text".
                             if (name == "text") return Answer(args["text"]);
                             if (name == "fails_with") return fail(args["text"].get<std::string>());
                             return Answer{{"echo", std::get<json>(payload)}};
                           },
                           {}};
    // The router is built directly in the caller's variable, so its address is settled before its
    // threads can use it and no move is needed.
    return CommandRouter(config_, std::move(components), std::move(handler), desktop_, loop_.poster());
  }

  // What the channel answers a request of `head` with `body`.
  CommandResponse answer_of(CommandChannel& channel, const CommandRequestHead& head, std::string body) {
    std::optional<CommandResponse> out;
    channel.serve(head, std::move(body), [&](CommandResponse r) { out = std::move(r); });
    EXPECT_TRUE(loop_.run_until([&] { return out.has_value(); }));
    // Status 0 marks a missing answer. No test expects it, so the caller's own comparison fails as
    // well.
    return out.value_or(CommandResponse{0, "", ""});
  }

  // Every fake answers at once; the program's commands answer through the loop.
  Result<Answer> call(CommandRouter& router, std::string_view name, json args, std::string_view label = "main") {
    std::optional<Result<Answer>> out;
    router.dispatch(name, args, label, PageContext::Local, [&](Result<Answer> r) {
      // Checks the promise that a reply is called once: a second one arriving during the wait
      // finds `out` already filled.
      EXPECT_FALSE(out.has_value()) << "answered twice";
      out.emplace(std::move(r));
    });
    EXPECT_TRUE(loop_.run_until([&] { return out.has_value(); })) << name;
    return out ? std::move(*out) : Result<Answer>(fail("no answer"));
  }

  // A success is turned into text as well, so a comparison with an expected error fails by showing
  // the answer instead of reading an error that is not there.
  static std::string error_of(const Result<Answer>& r) { return r.ok() ? "<ok " + r->dump() + ">" : r.error(); }

  AppConfig config_;
  FakeDesktop desktop_;
  TestLoop loop_;
  std::vector<std::string> handled_;  // written by one worker at a time: the tests wait for each answer
};

// Goes through the refusals in the order the router meets them: the access rules, the component
// lookup, then the component's own checks of command, scope and arguments. The texts are compared
// whole because the page receives them as they are.
TEST_F(RouterTest, RefusalsCarryTheirTexts) {
  CommandRouter router = make_router();
  CommandRouter bare = make_router(false);
  EXPECT_EQ(error_of(call(router, "plugin:window|set_size", json::object())),
            "Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(error_of(call(router, "plugin:dialog|open", json::object(), "other")),
            "Command plugin:dialog|open not allowed by ACL");
  EXPECT_EQ(error_of(call(router, "plugin:unknown|open", json::object())),
            "Command plugin:unknown|open not allowed by ACL");
  // The rules come from config_, not from the components present, so this call is admitted and
  // fails only at the lookup. "plugin:unknown|open" above has no rule and does not get that far.
  EXPECT_EQ(error_of(call(bare, "plugin:dialog|open", json::object())), "plugin dialog not found");
  EXPECT_EQ(error_of(call(router, "plugin:event|listen", json::object())), "Command listen not found");
  EXPECT_EQ(error_of(call(router, "plugin:opener|open_url", {{"url", "file:///etc/passwd"}})),
            "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(error_of(call(router, "plugin:opener|open_path", {{"path", "/tmp"}})), "Not allowed to open path /tmp");
  EXPECT_EQ(error_of(call(router, "plugin:dialog|message", json::object())),
            "invalid args `message` for command `message`: command message missing required key message");
  EXPECT_EQ(error_of(call(router, "plugin:opener|open_url", {{"url", 5}})),
            "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string");
  EXPECT_TRUE(handled_.empty()) << "component names never reach the handler";
  EXPECT_TRUE(desktop_.calls.empty()) << "nothing refused may run";
}

// The label "any-label" would stop a component call, but a name without the "plugin:" prefix skips
// admission and goes straight to the workers.
TEST_F(RouterTest, OwnCommandsGoToTheHandlerUnchecked) {
  CommandRouter router = make_router();
  Result<Answer> r = call(router, "get_default_project_path", {{"a", 1}}, "any-label");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->dump(), R"({"echo":{"a":1}})");
  EXPECT_EQ(error_of(call(router, "fails", json::object())), "it failed");
  EXPECT_EQ(error_of(call(router, "throws", json::object())), "The command failed: not enough memory");
  // The order is certain because call() waits for each answer before the next command is sent.
  EXPECT_EQ(handled_, (std::vector<std::string>{"get_default_project_path", "fails", "throws"}));
}

TEST_F(RouterTest, FolderPickerAnswersThePathOrNullOnCancel) {
  CommandRouter router = make_router();
  const json args = {{"options", {{"directory", true}, {"multiple", false}, {"title", "Open"}, {"defaultPath", "/p"}}}};
  Result<Answer> cancelled = call(router, "plugin:dialog|open", args);
  ASSERT_TRUE(cancelled.ok());
  // Nothing has set desktop_.paths yet, so the fake reports a cancelled dialog. That is a
  // successful null answer, not an error.
  EXPECT_TRUE(cancelled->is_null());

  desktop_.paths = std::vector<std::string>{"/home/me/Game"};
  Result<Answer> chosen = call(router, "plugin:dialog|open", args);
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(*chosen, "/home/me/Game");
  // The first record belongs to the cancelled call: the dialog was really shown with the given
  // options before it answered null.
  EXPECT_EQ(desktop_.calls.front(), "pick dir Open|/p");

  EXPECT_EQ(error_of(call(router, "plugin:dialog|open", {{"options", {{"directory", "yes"}}}})),
            "invalid args `directory` for command `open`: invalid type: string \"yes\", expected a boolean");
  // Of several bad options the first in reading order is named.
  EXPECT_EQ(error_of(call(router, "plugin:dialog|open", {{"options", {{"title", 5}, {"multiple", "no"}}}})),
            "invalid args `multiple` for command `open`: invalid type: string \"no\", expected a boolean");
  EXPECT_EQ(error_of(call(router, "plugin:dialog|open", {{"options", 3}})),
            "invalid args `options` for command `open`: invalid type: integer `3`, expected a map");
}

TEST_F(RouterTest, MessageBoxAnswersTheChosenButton) {
  CommandRouter router = make_router();
  desktop_.choice = MessageChoice::Cancel;
  Result<Answer> no = call(router, "plugin:dialog|message", {{"message", "Delete?"}, {"buttons", "OkCancel"}});
  ASSERT_TRUE(no.ok());
  EXPECT_EQ(*no, "Cancel");
  desktop_.choice = MessageChoice::Ok;
  Result<Answer> yes = call(router, "plugin:dialog|message", {{"message", "Delete?"}, {"buttons", "OkCancel"}});
  ASSERT_TRUE(yes.ok());
  EXPECT_EQ(*yes, "Ok");
  // An unknown set of buttons must be refused, not replaced by a default, since the page relies on
  // the name of the button it gets back.
  EXPECT_EQ(error_of(call(router, "plugin:dialog|message", {{"message", "x"}, {"buttons", "Maybe"}})),
            "Unknown message buttons: Maybe");
}

TEST_F(RouterTest, OpenerHandsAdmittedCallsToTheDesktop) {
  CommandRouter router = make_router();
  ASSERT_TRUE(call(router, "plugin:opener|open_url", {{"url", "https://example.com/"}}).ok());
  ASSERT_TRUE(call(router, "plugin:opener|reveal_item_in_dir", {{"paths", {"/p/Game"}}}).ok());
  EXPECT_FALSE(call(router, "plugin:opener|reveal_item_in_dir", {{"paths", json::array()}}).ok());
  // Comparing the whole list also proves that the reveal call with no paths did not reach the
  // desktop.
  EXPECT_EQ(desktop_.calls, (std::vector<std::string>{"open_url https://example.com/", "reveal /p/Game"}));
}

// These commands come from a core component that the router adds itself. The version {1, 0, 11}
// set by the fixture is joined with dots.
TEST_F(RouterTest, CoreAppCommandsReportTheIdentity) {
  CommandRouter router = make_router();
  EXPECT_EQ(call(router, "plugin:app|version", json::object()).value(), "1.0.11");
  EXPECT_EQ(call(router, "plugin:app|name", json::object()).value(), "Velk Studio");
  EXPECT_EQ(call(router, "plugin:app|identifier", json::object()).value(), "com.velk.studio");
}

TEST_F(RouterTest, ComponentArgumentsMustBeAnObject) {
  CommandRouter router = make_router();
  EXPECT_FALSE(call(router, "plugin:dialog|message", json::array()).ok());
  std::optional<Result<Answer>> out;
  // Sends bytes instead of JSON, so the payload holds the variant's other type. call() takes only
  // json, hence the direct dispatch; the array above covers JSON that is not an object.
  router.dispatch("plugin:dialog|message", commands::CommandPayload{std::vector<uint8_t>{1, 2}}, "main",
                  PageContext::Local, [&](Result<Answer> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(loop_.run_until([&] { return out.has_value(); }));
  ASSERT_TRUE(out.has_value());
  EXPECT_FALSE(out->ok());
  EXPECT_TRUE(desktop_.calls.empty());
}

// An empty body must give an empty object, not null, because components accept nothing but an
// object as arguments.
TEST(CallBody, EmptyIsNoArgumentsAndMalformedIsAnError) {
  Result<commands::CommandPayload> empty = parse_call_body("x", "");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(std::get<json>(*empty), json::object());
  Result<commands::CommandPayload> parsed = parse_call_body("x", R"({"a":[1,2]})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(std::get<json>(*parsed)["a"][1], 2);
  Result<commands::CommandPayload> bad = parse_call_body("read_project_file", "{not json");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid arguments for command read_project_file: the request body is not JSON");
}

// A body may carry one argument as raw text after the JSON object of the others: the text is
// taken as it is, with nothing unescaped, and anything else is refused with its reason.
TEST(CallBody, OneArgumentAsRawText) {
  // The text has quotes, a backslash, a tab, a blank line and non-ASCII letters, all of which must
  // arrive unchanged. Only the first line break of the body separates, so the later ones belong to
  // the text.
  const std::string text = "a: \"quoted\\\"\n\tb: {x}\n\nCittà 東京\n";
  const json parsed = std::get<json>(*parse_call_body("write",
                                                      R"({"path":"p"})"
                                                      "\n" +
                                                          text,
                                                      "content"));
  EXPECT_EQ(parsed, (json{{"path", "p"}, {"content", text}}));
  // With nothing after the line break the argument is still given, as an empty string. Without the
  // line break it is an error, the first case below.
  EXPECT_EQ(std::get<json>(*parse_call_body("write", "{}\n", "content")), (json{{"content", ""}}));

  struct Case {
    std::string body;
    std::string argument;
    const char* error;
  };
  // The object "[1]" is valid JSON but has no place for a named argument, so it gets the same
  // error as broken JSON. The byte FF never occurs in UTF-8, and C3 begins a two-byte character
  // that is cut off here.
  const Case refused[] = {
      {R"({"path":"p"})", "content", "the request body holds no text argument"},
      {"[1]\ntext", "content", "the request body is not JSON"},
      {"{nope\ntext", "content", "the request body is not JSON"},
      {R"({"content":"x"})"
       "\ntext",
       "content", "the argument content is given twice"},
      {"{}\nab\xFF", "content", "the text argument is not valid UTF-8"},
      {"{}\ntext", "con\xC3", "the text argument's name is not valid"},
  };
  for (const Case& c : refused) {
    Result<commands::CommandPayload> out = parse_call_body("write", c.body, c.argument);
    ASSERT_FALSE(out.ok()) << c.body;
    EXPECT_EQ(out.error(), std::string("invalid arguments for command write: ") + c.error) << c.body;
  }
}

// A name or an answer that is not valid UTF-8 must still get an answer, not end the host.
TEST(CallBody, NamesAndAnswersThatAreNotUtf8) {
  // In the last name C3 must be followed by a continuation byte but meets "|", so the name is
  // refused although it has the component prefix.
  for (std::string_view name : {std::string_view(""), std::string_view("\xFF"), std::string_view("plugin:\xC3|x")}) {
    Result<commands::CommandPayload> refused = parse_call_body(name, "{}");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Command name is not valid");
  }
  const CallResponse failed = call_response(fail("Command \xFF not found"));
  EXPECT_EQ(failed.status, 400);
  // EF BF BD is U+FFFD in UTF-8: the one bad byte becomes one replacement character and the text
  // around it stays.
  EXPECT_EQ(failed.body, "\"Command \xEF\xBF\xBD not found\"");
  // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
  // "b" is one.
  const CallResponse answered = call_response(Answer{{"name",
                                                      "a\xFF"
                                                      "b"},
                                                     {"n", 1}});
  EXPECT_EQ(answered.status, 200);
  EXPECT_EQ(answered.body,
            "{\"name\":\"a\xEF\xBF\xBD"
            "b\",\"n\":1}");
}

// Both transports go through the channel: what it refuses from the head alone, and what a
// served request answers.
TEST_F(RouterTest, TheChannelChecksTheHeadThenRunsTheCall) {
  CommandRouter router = make_router();
  const std::string key = "0123456789abcdefghij";
  CommandChannel channel(router, key, "velk://localhost", "main");
  struct Case {
    CommandRequestHead head;
    int status;  // 0: admitted
  };
  // The values follow the field order of CommandRequestHead: method, name, key, origin, body
  // length, own page, accepted encoding. An empty origin and an unknown length are both admitted.
  // In each refused case one thing is wrong, so its status points to the check that caught it.
  const Case cases[] = {
      {{"POST", "echo", key, "", std::nullopt, true, ""}, 0},
      {{"POST", "echo", key, "velk://localhost", 12, true, ""}, 0},
      {{"GET", "echo", key, "", std::nullopt, true, ""}, 405},
      {{"POST", "echo", "wrong-key-wrong-key!", "", std::nullopt, true, ""}, 403},
      {{"POST", "echo", "", "", std::nullopt, true, ""}, 403},
      {{"POST", "echo", key, "http://elsewhere", std::nullopt, true, ""}, 403},
      {{"POST", "echo", key, "", std::nullopt, false, ""}, 403},
      {{"POST", "echo", key, "", kMaxCommandBody + 1, true, ""}, 413},
  };
  for (const Case& c : cases) {
    const auto refused = channel.refusal(c.head);
    EXPECT_EQ(refused ? refused->status : 0, c.status) << c.head.method << " " << c.head.key << " " << c.head.origin;
  }

  const auto serve = [&](std::string_view name, std::string body) {
    std::optional<CommandResponse> out;
    channel.serve({"POST", name, key, "", std::nullopt, true, ""}, std::move(body),
                  [&](CommandResponse r) { out = std::move(r); });
    EXPECT_TRUE(loop_.run_until([&] { return out.has_value(); }));
    return out ? std::to_string(out->status) + " " + out->body : "none";
  };
  // %68 is "h", so the handler must see "echo"; the channel decodes the name before it looks for a
  // command.
  EXPECT_EQ(serve("ec%68o", R"({"a":1})"), R"(200 {"echo":{"a":1}})");
  EXPECT_EQ(serve("fails", ""), R"(400 "it failed")");
  EXPECT_EQ(serve("echo", "{nope"), R"(400 "invalid arguments for command echo: the request body is not JSON")");
  // A zero byte, digits that are not hex and an escape cut short all decode to no name. The
  // channel passes on an empty one, and the answer is a JSON error, not a refusal in plain text.
  EXPECT_EQ(serve("ec%00ho", "{}"), R"(400 "Command name is not valid")");
  EXPECT_EQ(serve("ec%zzho", "{}"), R"(400 "Command name is not valid")");
  EXPECT_EQ(serve("echo%", "{}"), R"(400 "Command name is not valid")");
  // The head tells no length, so refusal() lets it pass and the size of the body itself decides.
  // The text has no quotes because this refusal is not JSON.
  EXPECT_EQ(serve("echo", std::string(kMaxCommandBody + 1, ' ')), "413 command request too large");

  const CommandResponse raw =
      answer_of(channel, {"POST", "echo", key, "", std::nullopt, true, "", "text"}, "{\"a\":1}\nline \"one\"\n");
  // The raw text after the first line has become the argument "text". Its quotes and line break
  // are escaped here only because the answer is JSON again.
  EXPECT_EQ(raw.body, R"({"echo":{"a":1,"text":"line \"one\"\n"}})");
}

// A caller that says it inflates gets large answers deflated, errors too; what it inflates is the
// answer a caller that does not would get.
TEST_F(RouterTest, LargeAnswersAreDeflatedForACallerThatInflates) {
  CommandRouter router = make_router();
  const std::string key = "0123456789abcdefghij";
  CommandChannel channel(router, key, "velk://localhost", "main");
  const auto serve = [&](std::string_view name, const json& args, std::string_view accept) {
    return answer_of(channel, {"POST", name, key, "", std::nullopt, true, accept}, args.dump());
  };
  // The answer's JSON text holds the text and its two quotes.
  const std::string at_threshold(kDeflateThreshold - 2, 'a');
  // Two quotes around kDeflateThreshold - 1 letters make one byte more than the threshold, the
  // smallest answer that is deflated. The string before it makes exactly the threshold and stays
  // plain.
  const std::string above_threshold(kDeflateThreshold - 1, 'a');
  std::string non_ascii;
  while (non_ascii.size() < 3 * kDeflateThreshold) non_ascii += "Città «ß» 東京 ";
  struct Case {
    const char* name;
    std::string text;
    bool deflated;
  };
  // The last two cases are errors from the two routes, a worker's handler and a component on the
  // calling thread, since each route encodes its own answers.
  const Case cases[] = {
      {"text", "", false},
      {"text", at_threshold, false},
      {"text", above_threshold, true},
      {"text", non_ascii, true},
      {"fails_with", non_ascii, true},
      {"plugin:opener|open_url", non_ascii, true},  // a component's refusal repeats the url
  };
  for (const Case& c : cases) {
    const json args = std::string_view(c.name).starts_with("plugin:") ? json{{"url", c.text}} : json{{"text", c.text}};
    // The answer without an accepted encoding is the reference: the deflated forms below must
    // inflate to exactly this body.
    const CommandResponse plain = serve(c.name, args, "");
    EXPECT_EQ(plain.content_type, "application/json") << c.name << " " << c.text.size();
    for (const std::string_view accept : {kDeflate, kDeflateRaw}) {
      const CommandResponse deflatable = serve(c.name, args, accept);
      EXPECT_EQ(deflatable.status, plain.status);
      EXPECT_EQ(deflatable.content_type, c.deflated ? kDeflatedContentType : "application/json")
          << c.name << " " << c.text.size();
      const bool raw = accept == kDeflateRaw;
      EXPECT_EQ(c.deflated ? inflate_for_test(deflatable.body, raw) : deflatable.body, plain.body)
          << c.name << " " << accept;
      if (c.deflated) {
        // The texts repeat a short pattern, so less than half the size is a modest demand that
        // still shows real compression.
        EXPECT_LT(deflatable.body.size(), plain.body.size() / 2);
        // Raw deflate is the zlib stream without its two-byte header and four-byte checksum.
        EXPECT_EQ(deflatable.body,
                  raw ? serve(c.name, args, kDeflate).body.substr(2, deflatable.body.size()) : deflatable.body);
      }
    }
  }
  EXPECT_EQ(serve("fails_with", json{{"text", non_ascii}}, "").body, json(non_ascii).dump());
  // The text is large enough, but "gzip" is neither of the two forms that can be asked for, so the
  // answer stays plain JSON.
  EXPECT_EQ(serve("text", json{{"text", above_threshold}}, "gzip").content_type, "application/json");
}

// A caller that takes text answers raw gets a string answer as it is (deflated when large and
// asked for); every other answer, and every error, is the JSON any caller gets.
TEST_F(RouterTest, TextAnswersComeRawForACallerThatTakesThem) {
  CommandRouter router = make_router();
  const std::string key = "0123456789abcdefghij";
  CommandChannel channel(router, key, "velk://localhost", "main");
  const auto serve = [&](std::string_view name, const json& args, std::string_view accept) {
    // The empty string before kRawText is the text argument: the request itself is ordinary JSON,
    // and only the answer is asked for raw.
    return answer_of(channel, {"POST", name, key, "", std::nullopt, true, accept, "", kRawText}, args.dump());
  };
  // Quotes, backslashes and line breaks would all be escaped in JSON, so a body that was encoded
  // by mistake could not equal this text.
  std::string large;
  while (large.size() < 3 * kDeflateThreshold) large += "text: \"Città\" \\ 東京\n";
  struct Case {
    const char* name;
    json args;
    std::string_view accept;
    int status;
    std::string_view type;
    std::string body;  // as inflated
  };
  // An empty text is still a raw answer, while the number 5 is not a string and stays JSON. The
  // large error is deflated but remains a JSON string, so the page can tell it from a file's text
  // by type and status.
  const Case cases[] = {
      {"text", {{"text", "a: \"1\"\n"}}, "", 200, kRawTextType, "a: \"1\"\n"},
      {"text", {{"text", ""}}, "", 200, kRawTextType, ""},
      {"text", {{"text", large}}, "", 200, kRawTextType, large},
      {"text", {{"text", large}}, kDeflate, 200, kDeflatedTextType, large},
      {"text", {{"text", large}}, kDeflateRaw, 200, kDeflatedTextType, large},
      {"echo", {{"a", 1}}, "", 200, "application/json", R"({"echo":{"a":1}})"},
      {"text", {{"text", 5}}, "", 200, "application/json", "5"},
      {"fails_with", {{"text", "no such file"}}, "", 400, "application/json", "\"no such file\""},
      {"fails_with", {{"text", large}}, kDeflate, 400, kDeflatedContentType, json(large).dump()},
  };
  for (const Case& c : cases) {
    const CommandResponse out = serve(c.name, c.args, c.accept);
    EXPECT_EQ(out.status, c.status) << c.name;
    EXPECT_EQ(out.content_type, c.type) << c.name << " " << c.args.dump().substr(0, 40);
    const bool deflated = c.type == kDeflatedTextType || c.type == kDeflatedContentType;
    // The inflater must be told which form was asked for, because both have the same content type.
    EXPECT_EQ(deflated ? inflate_for_test(out.body, c.accept == kDeflateRaw) : out.body, c.body) << c.name;
  }
  // Raw answers skip the JSON escaping but not the UTF-8 repair: the bad byte becomes U+FFFD here
  // too, without quotes around the text.
  EXPECT_EQ(call_response(Answer("a\xFF"), true).body, "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velk::shell
