/*
 * Takes each call through the single intake thread, which sorts it, then to the pool or the
 * conversion thread, which runs the handler, and last through post_ back to the main loop. serve
 * and call differ in how the payload arrives and how the answer is wrapped; from schedule on they
 * share one path. converting_ is the state the stages share: the intake thread adds a project, the
 * conversion thread removes it, both under converting_mutex_.
 */
#include "lib/shell/command_workers.h"

#include <memory>

#include "base/system_text.h"

namespace velk::shell {

namespace {

// Anything thrown while a call is answered becomes its error answer.
template <class Make>
auto guarded(Make make) -> decltype(make()) {
  try {
    return make();
  } catch (const std::exception& e) {
    return fail("The command failed: " + exception_text(e));
  }
}

}  // namespace

CommandWorkers::CommandWorkers(CommandHandler handler, commands::DesktopServices& desktop, PostToMain post)
    : handler_(std::move(handler)), desktop_(desktop), post_(std::move(post)) {}

void CommandWorkers::serve(std::string name, CallBody body, AnswerForm form,
                           std::function<void(CallResponse)> respond) {
  // std::function needs copyable closures, so the callback sits behind a shared pointer; the
  // posted task holds it until it has run.
  auto shared_respond = std::make_shared<std::function<void(CallResponse)>>(std::move(respond));
  // The response is written (and deflated) on the worker: a large answer is no work for the main loop.
  Answering answer = [this, form, shared_respond](Result<Answer> result) {
    auto response = std::make_shared<CallResponse>(encoded(call_response(std::move(result), form.raw_text), form));
    post_([shared_respond, response] { (*shared_respond)(std::move(*response)); });
  };
  intake_.push({}, [this, name = std::move(name), body = std::move(body), answer = std::move(answer)]() mutable {
    Result<commands::CommandPayload> payload =
        guarded([&] { return parse_call_body(name, body.text, body.text_argument); });
    std::string().swap(body.text);  // the arguments hold their own copy now
    // A bad body is answered here, so the order function and the handler see parsed payloads only.
    if (!payload) return answer(fail(payload.take_error()));
    schedule(name, std::move(*payload), std::move(answer));
  });
}

void CommandWorkers::call(std::string name, commands::CommandPayload payload, Reply reply) {
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  Answering answer = [this, shared_reply](Result<Answer> result) {
    auto shared_result = std::make_shared<Result<Answer>>(std::move(result));
    post_([shared_reply, shared_result] { (*shared_reply)(std::move(*shared_result)); });
  };
  intake_.push({}, [this, name = std::move(name), payload = std::move(payload), answer = std::move(answer)]() mutable {
    schedule(name, std::move(payload), std::move(answer));
  });
}

void CommandWorkers::schedule(const std::string& name, commands::CommandPayload payload, Answering answer) {
  const commands::CommandOrder order =
      handler_.order ? handler_.order(name, payload) : commands::CommandOrder{commands::AnyOrder{}};
  if (const auto* conversion = std::get_if<commands::ProjectConversion>(&order)) {
    return convert(name, std::move(payload), conversion->project, std::move(answer));
  }
  const auto* file = std::get_if<commands::FileOrder>(&order);
  // Two calls with FileOrder "/p/a" get the same key and keep their order, while one for "/p/b"
  // may run beside them. The name is copied because the intake task that owns it ends before this
  // one need run.
  pool_.push(file ? file->file : std::string(), [this, name, payload = std::move(payload), answer = std::move(answer)] {
    answer(guarded([&] { return handler_.run(name, payload, desktop_); }));
  });
}

void CommandWorkers::convert(const std::string& name, commands::CommandPayload payload, const std::string& project,
                             Answering answer) {
  {
    std::lock_guard lock(converting_mutex_);
    // The project is entered when the call is taken, not when it starts, so a conversion still
    // waiting in the queue also refuses a second one.
    if (!converting_.insert(project).second) {
      return answer(fail("A conversion of this project is already running: " + project));
    }
  }
  conversions_.push({}, [this, name, project, payload = std::move(payload), answer = std::move(answer)] {
    // A thrown std::exception becomes a result here, so the project is still removed from the set
    // below.
    Result<Answer> result = guarded([&] { return handler_.run(name, payload, desktop_); });
    {
      // Free before the answer goes out, so that the page may start the next one at once.
      std::lock_guard lock(converting_mutex_);
      converting_.erase(project);
    }
    answer(std::move(result));
  });
}

}  // namespace velk::shell
