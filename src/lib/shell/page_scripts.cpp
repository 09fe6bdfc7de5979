#include "lib/shell/page_scripts.h"

#include <nlohmann/json.hpp>

#include "lib/shell/answer_deflate.h"

namespace velk::shell {

std::string channel_script(std::string_view os, std::string_view endpoint, std::optional<std::string_view> key,
                           BodyForm body_form) {
  const std::string key_text(key ? *key : kInvokeKeyPlaceholder);
  return "(() => {\n"
         "  const key = " +
         nlohmann::json(key_text).dump() +
         ";\n"
         "  const endpoint = " +
         nlohmann::json(std::string(endpoint)).dump() +
         ";\n"
         "  const asBlob = (text) => (text.length > 65536 ? new Blob([text], { type: \"application/json\" }) : text);\n"
         "  const errorText = (e) => (e && typeof e.message === \"string\" ? e.message : String(e));\n"
         "  const inflates = typeof DecompressionStream === \"function\";\n"
         "  const encoding = inflates ? { \"" +
         std::string(kAcceptDeflateHeader) + "\": \"" + std::string(kDeflate) +
         "\" } : {};\n"
         "  const bodyText = (response) =>\n"
         "    (response.headers.get(\"Content-Type\") || \"\").startsWith(\"" +
         std::string(kDeflatedContentType) +
         "\")\n"
         "      ? new Response(response.body.pipeThrough(new DecompressionStream(\"deflate\"))).text()\n"
         "      : response.text();\n"
         "  const invoke = (cmd, args) =>\n"
         "    fetch(endpoint + encodeURIComponent(String(cmd)), {\n"
         "      method: \"POST\",\n"
         "      cache: \"no-store\",\n"
         "      headers: { \"Content-Type\": \"application/json\", \"" +
         std::string(kInvokeKeyHeader) +
         "\": key, ...encoding },\n"
         "      body: " +
         std::string(body_form == BodyForm::Blob ? "asBlob(JSON.stringify(args === undefined ? {} : args))"
                                                 : "JSON.stringify(args === undefined ? {} : args)") +
         ",\n"
         "    }).then(\n"
         "      async (response) => {\n"
         "        const text = await bodyText(response);\n"
         "        if (response.status === 200) return text === \"\" ? null : JSON.parse(text);\n"
         "        let message = text;\n"
         "        try { message = JSON.parse(text); } catch {}\n"
         "        throw typeof message === \"string\" ? message : text;\n"
         "      },\n"
         "      (e) => { throw errorText(e); },\n"
         "    );\n"
         "  const lendChannel = (worker) => {\n"
         "    if (!(worker instanceof Worker)) throw new TypeError(\"the channel goes to a worker only\");\n"
         "    const headers = { \"Content-Type\": \"application/json\", \"" +
         std::string(kInvokeKeyHeader) + "\": key, \"" + std::string(kAcceptTextHeader) + "\": \"" +
         std::string(kRawText) +
         "\", ...encoding };\n"
         "    // Absolute, since a worker started from a Blob address has no base to resolve it against.\n"
         "    worker.postMessage({ velkChannel: { endpoint: new URL(endpoint, location.href).href, headers, "
         "deflatedType: \"" +
         std::string(kDeflatedContentType) + "\", blobBodies: " + (body_form == BodyForm::Blob ? "true" : "false") +
         ", textHeader: \"" + std::string(kTextArgumentHeader) + "\", textType: \"" + std::string(kRawTextType) +
         "\", deflatedTextType: \"" + std::string(kDeflatedTextType) +
         "\" } });\n"
         "  };\n"
         "  window.__VELK_IPC__ = Object.freeze({ os: " +
         nlohmann::json(std::string(os)).dump() + ", blobBodies: " + (body_form == BodyForm::Blob ? "true" : "false") +
         ", invoke, lendChannel });\n"
         "})();\n";
}

std::string dialog_script() {
  return R"JS((() => {
  const message = (args) => window.__VELK_IPC__.invoke("plugin:dialog|message", args);
  const text = (value) => (value === undefined ? "" : String(value));
  window.alert = (value) => {
    message({ message: text(value) }).catch(() => {});
  };
  // A failed question counts as "no": the guarded action never runs on an error.
  window.confirm = (value) =>
    message({ message: text(value), buttons: "OkCancel" }).then(
      (answer) => answer === "Ok",
      () => false,
    );
})();
)JS";
}

std::string opener_script() {
  return R"JS((() => {
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event
      .composedPath()
      .find((node) => node instanceof Node && typeof node.nodeName === "string" && node.nodeName.toUpperCase() === "A");
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.__VELK_IPC__.invoke("plugin:opener|open_url", { url: url.href }).catch(() => {});
  });
})();
)JS";
}

}  // namespace velk::shell
