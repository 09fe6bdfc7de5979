#pragma once
// Large command answers travel deflated: the window's web view moves a scheme's answer in small
// pieces, one message each, so a whole map's text costs far fewer of them this way. Only a page
// that says it can inflate gets a deflated answer; its content is the same JSON either way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lib/shell/call_text.h"

namespace velk::shell {

// The request header by which the page says it inflates answers, and its values: the zlib format,
// or raw deflate (the page's), which spares both sides the checksum of every byte.
inline constexpr std::string_view kAcceptDeflateHeader = "Velk-Accept-Encoding";
inline constexpr std::string_view kDeflate = "deflate";
inline constexpr std::string_view kDeflateRaw = "deflate-raw";
// The content type of a deflated answer; the page inflates it back to the JSON text.
inline constexpr std::string_view kDeflatedContentType = "application/x-velk-deflate";
// The content types of a text answer sent raw, as it is and deflated.
inline constexpr std::string_view kRawTextType = "application/x-velk-text";
inline constexpr std::string_view kDeflatedTextType = "application/x-velk-text-deflate";
// Answers of at most this many bytes go as they are: small ones gain nothing.
inline constexpr size_t kDeflateThreshold = 64 * 1024;
// A raw answer larger than this is deflated in segments on the machine's cores, and goes as one
// stream all the same: one core alone takes a tenth of a second for a large map. Smaller ones, the
// values reads' batches among them, are deflated in a few milliseconds and need no helpers waiting
// on a busy machine.
inline constexpr size_t kDeflateInSegmentsFrom = 2 * 1024 * 1024;
// The size of those segments.
inline constexpr size_t kDeflateSegment = 512 * 1024;

// How a large answer is deflated for a caller, if at all.
enum class Deflate { None, Zlib, Raw };

// The form the Velk-Accept-Encoding header's value asks for; none for any other value.
Deflate deflate_asked(std::string_view accept_encoding);

// `body` deflated at a fast level (`form` Zlib or Raw), when it is larger than the threshold; none
// when it is not, or when zlib fails (the answer then goes as it is). The zlib form is always one
// deflate of the whole body.
std::optional<std::string> deflate_large_body(std::string_view body, Deflate form);

// How the caller takes answers: large ones deflated, and a text answer raw rather than as JSON
// (call_text.h), each when it says so.
struct AnswerForm {
  Deflate deflate_large = Deflate::None;
  bool raw_text = false;
};

// The response as the caller takes it: a large body deflated when the caller can inflate it.
CallResponse encoded(CallResponse response, AnswerForm form);

}  // namespace velk::shell
