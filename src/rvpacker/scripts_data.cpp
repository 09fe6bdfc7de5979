/*
 * Builds the marshalled Scripts array from a project folder, and holds the naming, manifest and
 * zlib steps that conversion in either direction rests on. Packing takes its entries from the
 * manifest or, when there is none, from the names in Scripts, then reads and deflates one file per
 * entry, in entry order. Manifest entries are checked while they are parsed, so the pack can join
 * a file name to "Scripts/" without looking at it again. Failures travel up as Result text, and
 * the first one ends the work with no data returned. No state is kept between calls.
 */
#include "rvpacker/scripts_data.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "base/file_system.h"
#include "base/staged_files.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_writer.h"
#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_writer.h"

namespace velk::rvpacker {
using namespace std::string_view_literals;
namespace fs = std::filesystem;

namespace {

using marshal::Kind;
using marshal::Node;

// Also the step in which inflate_script checks its limit: at most one buffer is inflated past it.
constexpr size_t kZlibBuffer = 32 * 1024;
constexpr int kCompressionLevel = 6;
constexpr size_t kMaxFileNameBytes = 255;

Node node_of(Kind kind, std::string bytes = {}) {
  Node node;
  node.kind = kind;
  node.bytes = std::move(bytes);
  return node;
}

// Empty text is blank. Only these four ASCII characters count, which is narrower than
// trim_white_space: a title of U+3000 alone is blank, a text of it is not.
bool is_blank_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// zlib leaves `msg` null for some failures; zError then gives the general text for the code.
std::string zlib_text(const z_stream& stream, int code) {
  if (stream.msg) return stream.msg;
  return zError(code);
}

std::string pad_number(size_t n) {
  std::string digits = std::to_string(n);
  // The size test also guards the subtraction, which would wrap for five digits or more: 7 gives
  // "0007", 12345 stays "12345".
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

const yaml::Value* manifest_field(const yaml::Mapping& m, std::string_view key) { return m.find(key); }

// `position` counts from 0 but messages count from 1. Keys other than the three read here are
// ignored, and untagged() lets a value carry a YAML tag.
Result<ScriptManifestEntry> manifest_entry(const yaml::Value& item, size_t position) {
  const std::string where = "entry " + std::to_string(position + 1);
  const auto* m = item.untagged().get<yaml::Mapping>();
  if (!m) return fail(where + " is not a mapping");
  ScriptManifestEntry entry;
  const yaml::Value* id = manifest_field(*m, "id"sv);
  const yaml::Value* name = manifest_field(*m, "name"sv);
  const yaml::Value* filename = manifest_field(*m, "filename"sv);
  if (!id) return fail(where + ": missing field `id`");
  if (!name) return fail(where + ": missing field `name`");
  if (!filename) return fail(where + ": missing field `filename`");
  const auto id_value = id->untagged().as_int64();
  // Checked before the cast, which would otherwise turn 4294967296 into 0 without a word.
  if (!id_value || *id_value < INT32_MIN || *id_value > INT32_MAX) {
    return fail(where + ": `id` is not an integer in the 32-bit range");
  }
  entry.id = static_cast<int32_t>(*id_value);
  const auto* name_text = name->untagged().get<std::string>();
  if (!name_text) return fail(where + ": `name` is not a string");
  const auto* file_text = filename->untagged().get<std::string>();
  if (!file_text) return fail(where + ": `filename` is not a string");
  // A manifest names files inside Scripts, never a path that leads elsewhere.
  if (file_text->empty() || *file_text == "." || *file_text == ".." ||
      file_text->find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return fail(where + ": `filename` " + *file_text + " is not a plain file name");
  }
  entry.name = *name_text;
  entry.filename = *file_text;
  return entry;
}

// How many records the existing Scripts data holds; unreadable data counts as some.
size_t existing_script_count(const confined::ProjectFolder& project, const std::string& data_file) {
  // An absent file and a readable empty Array both give 0, so a project with no scripts yet can
  // still be packed.
  if (!project.exists(data_file)) return 0;
  auto bytes = project.read_file(data_file);
  if (!bytes) return 1;
  auto tree = marshal::read(*bytes);
  if (!tree) return 1;
  const Node& root = (*tree)[tree->root];
  return root.kind == Kind::Array ? root.items.size() : 1;
}

// The match is case-sensitive and needs something before the dot: "Main.rb" passes, while ".rb",
// "Main.RB" and "Main.rb.bak" do not.
bool is_script_name(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.substr(dot + 1) == "rb";
}

// A Scripts folder that cannot be listed is an error, but one without script files is accepted as
// long as the current data file holds no records to lose.
Result<std::vector<ScriptManifestEntry>> entries_from_script_files(const confined::ProjectFolder& project,
                                                                   std::string_view data_extension) {
  const fs::path folder = project.shown("Scripts");
  auto listed = project.list("Scripts");
  if (!listed) return fail(listed.error().message("Scripts", "Failed to read Scripts folder: "));
  std::vector<std::string> names;
  for (confined::FolderEntry& entry : *listed) {
    if (is_script_name(entry.name)) names.push_back(std::move(entry.name));
  }
  const std::string data_name = "Scripts." + std::string(data_extension);
  if (names.empty()) {
    if (const size_t count = existing_script_count(project, "Data/" + data_name); count > 0) {
      return fail("No script files in " + display_path(folder) + " and no Scripts.yaml: refusing to replace the " +
                  std::to_string(count) + " scripts of " + data_name + " with none");
    }
  }
  return manifest_from_file_names(std::move(names));
}

}  // namespace

// The title comes back untrimmed, unlike in the file name: " Game_Map " keeps its spaces here, so
// a pack can restore them. A blank title is replaced, and packs as the fallback word.
std::string script_manifest_name(std::string_view title, std::string_view text) {
  if (!trim_white_space(title).empty()) return std::string(title);
  return is_blank_text(text) ? "Separator" : "Script";
}

// The number comes first, so equal titles still give different names. Replacing "/" keeps a title
// such as "../../escape" a single name: ".._.._escape" after the prefix.
std::string script_file_name(size_t number, std::string_view title, std::string_view text) {
  const std::string prefix = pad_number(number) + "_";
  constexpr std::string_view kSuffix = ".rb";
  std::string base(trim_white_space(title));
  if (base.empty()) return prefix + (is_blank_text(text) ? "Separator" : "Script") + std::string(kSuffix);
  // Going byte by byte is sound in UTF-8, where the bytes of longer characters never equal an
  // ASCII one. Each replacement is one byte for one, so the length measured below is unaffected.
  for (char& c : base) {
    if (c == '\0' || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
  }
  // File systems take names of at most 255 bytes; the number keeps shortened names apart.
  const size_t room = kMaxFileNameBytes - prefix.size() - kSuffix.size();
  if (base.size() > room) {
    size_t cut = 0;
    // `cut` moves only past whole characters that fit. With 100 characters of three bytes and room
    // for 247, it stops at 82 characters, 246 bytes, since the next would end at 249.
    for (size_t at = 0; at < base.size();) {
      const Utf8Char c = decode_utf8(base, at);
      // Bytes that are not valid UTF-8 advance by their invalid length, so the loop keeps moving
      // on titles in other encodings.
      const size_t length = c.length != 0 ? c.length : c.invalid_length;
      if (at + length > room) break;
      at += length;
      cut = at;
    }
    // Trimmed again because the cut may fall just after a space. The result is never empty: the
    // base starts with a character that is not white space.
    base = std::string(trim_white_space(std::string_view(base).substr(0, cut)));
  }
  return prefix + base + std::string(kSuffix);
}

// Inflates one buffer at a time and appends it only after checking the limit. Each way out after
// inflateInit succeeds calls inflateEnd, which frees zlib's state.
Result<std::string, InflateFailure> inflate_script(std::string_view compressed, size_t most) {
  std::string out;
  // `more` is what the last pass inflated but did not append, so `produced` counts those bytes
  // too.
  const auto failure = [&out](std::string text, bool too_long = false, size_t more = 0) {
    return Err<InflateFailure>{{std::move(text), too_long, out.size() + more}};
  };
  z_stream stream{};
  if (int rc = inflateInit(&stream); rc != Z_OK) return failure(zlib_text(stream, rc));
  // zlib declares its input pointer without const but does not write through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char buffer[kZlibBuffer];
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    const int rc = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - stream.avail_out;
    // `out` never grows past `most`, so the subtraction cannot wrap. With a limit of 100 KiB,
    // three passes leave 96 KiB held; a fourth full buffer exceeds the 4 KiB left and fails with
    // 128 KiB produced. Testing this before `rc` makes a stream that is both too long and broken
    // count as too long.
    if (produced > most - out.size()) {
      inflateEnd(&stream);
      return failure("script text larger than " + std::to_string(most >> 20) + " MiB", true, produced);
    }
    out.append(buffer, produced);
    // Bytes after the end of the stream are not looked at.
    if (rc == Z_STREAM_END) break;
    // A stream that was cut short uses up its input with Z_OK first; the next pass can make no
    // progress and gets Z_BUF_ERROR. Empty input ends here as well.
    if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
      inflateEnd(&stream);
      return failure("unexpected end of the compressed data");
    }
    // Damaged data lands here, and so does Z_NEED_DICT, as no dictionary is ever supplied.
    if (rc != Z_OK) {
      std::string text = zlib_text(stream, rc);
      inflateEnd(&stream);
      return failure(std::move(text));
    }
  }
  inflateEnd(&stream);
  return out;
}

// `name` is used only in messages. Empty text still gives a complete zlib stream, not an empty
// string.
Result<std::string> deflate_script(std::string_view text, std::string_view name) {
  z_stream stream{};
  if (int rc = deflateInit(&stream, kCompressionLevel); rc != Z_OK) {
    return fail("Failed to compress script '" + std::string(name) + "': " + zlib_text(stream, rc));
  }
  std::string out;
  char buffer[kZlibBuffer];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    // All the input is present from the start, so Z_FINISH is right on the first call; Z_OK then
    // means that the buffer filled up and another pass is needed.
    const int rc = deflate(&stream, Z_FINISH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      std::string message = zlib_text(stream, rc);
      deflateEnd(&stream);
      return fail("Failed to finish compression for '" + std::string(name) + "': " + message);
    }
  }
  if (int rc = deflateEnd(&stream); rc != Z_OK) {
    return fail("Failed to finish compression for '" + std::string(name) + "': " + zlib_text(stream, rc));
  }
  return out;
}

Result<std::string> write_script_manifest(const std::vector<ScriptManifestEntry>& entries) {
  yaml::Sequence items;
  items.reserve(entries.size());
  for (const auto& entry : entries) {
    yaml::Mapping m;
    m.insert_or_assign(yaml::Value("id"), yaml::Value::integer(entry.id));
    // Stored as a string value, so that a title like "12" is read back as a string, which
    // manifest_entry insists on.
    m.insert_or_assign(yaml::Value("name"), yaml::Value(entry.name));
    m.insert_or_assign(yaml::Value("filename"), yaml::Value(entry.filename));
    items.emplace_back(std::move(m));
  }
  return yaml::write_document(yaml::Value(std::move(items)));
}

Result<std::vector<ScriptManifestEntry>> parse_script_manifest(std::string_view text) {
  auto document = yaml::parse_document(text);
  if (!document) return fail(document.error());
  std::vector<ScriptManifestEntry> entries;
  const yaml::Value& root = document->untagged();
  // A document of just "---" is null and means no scripts. Wholly empty text does not get this
  // far: parse_document refuses it.
  if (root.is<yaml::Null>()) return entries;
  const auto* items = root.get<yaml::Sequence>();
  if (!items) return fail("the manifest is not a sequence");
  entries.reserve(items->size());
  // One bad entry fails the whole manifest. The order is kept, since it becomes the order of the
  // packed records.
  for (size_t k = 0; k < items->size(); ++k) {
    auto entry = manifest_entry((*items)[k], k);
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(entry).value());
  }
  return entries;
}

std::vector<ScriptManifestEntry> manifest_from_file_names(std::vector<std::string> file_names) {
  // Byte order matches number order for names padded to four digits, so scripts 1 to 9999 keep
  // their sequence.
  std::sort(file_names.begin(), file_names.end());
  std::vector<ScriptManifestEntry> entries;
  entries.reserve(file_names.size());
  for (size_t k = 0; k < file_names.size(); ++k) {
    // The title must be valid text, but `filename` keeps the raw bytes, or the file could not be
    // opened again.
    const std::string shown = lossy_utf8(file_names[k]);
    std::string_view name = shown;
    // The suffix goes first, then leading digits and underscores: "0004_2D Effects.rb" becomes "D
    // Effects". "0003_.rb" leaves nothing, so the full file name serves as its title.
    if (name.ends_with(".rb")) name.remove_suffix(3);
    while (!name.empty() && (name[0] == '_' || (name[0] >= '0' && name[0] <= '9'))) name.remove_prefix(1);
    entries.push_back({static_cast<int32_t>(k + 1), name.empty() ? shown : std::string(name), file_names[k]});
  }
  return entries;
}

// Any failure to read or list gives an empty result, so the caller cannot tell it from "nothing
// left out".
std::vector<std::string> unlisted_script_files(const confined::ProjectFolder& project) {
  auto text = project.read_file("YAML/Scripts.yaml");
  if (!text || !is_valid_utf8(*text)) return {};
  auto entries = parse_script_manifest(*text);
  if (!entries) return {};
  std::set<std::string> listed;
  for (const auto& entry : *entries) listed.insert(entry.filename);
  std::vector<std::string> unlisted;
  auto files = project.list("Scripts");
  if (!files) return {};
  for (const confined::FolderEntry& entry : *files) {
    // Entries whose status could not be read, and folders named like scripts, are passed over.
    if (!is_script_name(entry.name) || !entry.status || !S_ISREG(entry.status->st_mode)) continue;
    // Compared by raw bytes as listed, and made displayable only afterwards.
    if (!listed.contains(entry.name)) unlisted.push_back(lossy_utf8(entry.name));
  }
  std::sort(unlisted.begin(), unlisted.end());
  return unlisted;
}

Result<std::string> pack_scripts(const fs::path& project_folder, std::string_view data_extension) {
  auto project = confined::ProjectFolder::open(project_folder);
  if (!project) return fail("Failed to read Scripts folder: " + project.error().reason("Scripts"));
  return pack_scripts(*project, data_extension);
}

Result<std::string> pack_scripts(const confined::ProjectFolder& project, std::string_view data_extension) {
  constexpr std::string_view kManifest = "YAML/Scripts.yaml";
  std::vector<ScriptManifestEntry> entries;
  // A manifest that leads out of the project is refused, not taken for a missing one.
  const auto manifest_status = project.status(kManifest);
  if (!manifest_status && manifest_status.error().is_outside()) return fail(confined::outside_refusal(kManifest));
  if (manifest_status) {
    auto text = project.read_file(kManifest);
    // A manifest that exists but cannot be read stops the pack; falling back to the folder listing
    // would pack a different set of scripts.
    if (!text) return fail(text.error().message(kManifest, "Failed to read Scripts.yaml: "));
    if (!is_valid_utf8(*text)) return fail("Failed to read Scripts.yaml: stream did not contain valid UTF-8");
    auto parsed = parse_script_manifest(*text);
    if (!parsed) return fail("Failed to parse Scripts.yaml: " + parsed.error());
    // An empty manifest is taken at its word: it packs as an empty Array, without the check on
    // existing data that the route without a manifest makes.
    entries = std::move(parsed).value();
    // Without the folder every listed script would pack as empty: the game would lose them all.
    if (!entries.empty()) {
      if (auto folder = project.status("Scripts"); !folder) {
        return fail(folder.error().message("Scripts", "Failed to read Scripts folder: "));
      }
    }
  } else {
    auto listed = entries_from_script_files(project, data_extension);
    if (!listed) return fail(listed.error());
    entries = std::move(listed).value();
  }

  marshal::Tree tree;
  // One node serves every title: Marshal writes true as a plain value, not as an object with an
  // identity.
  const marshal::NodeId true_node = tree.add(node_of(Kind::True));
  Node scripts = node_of(Kind::Array);
  scripts.items.reserve(entries.size());
  for (const auto& entry : entries) {
    const std::string relative = "Scripts/" + entry.filename;
    // A listed file that is missing packs as an empty script; one leading outside is refused.
    std::string text;
    auto bytes = project.read_file(relative);
    if (bytes) {
      text = std::move(bytes).value();
    } else if (!bytes.error().is_missing()) {
      return fail(bytes.error().message(relative, "Failed to read " + display_path(project.shown(relative)) + ": "));
    }
    // The text is deflated byte for byte; its encoding is not checked.
    auto compressed = deflate_script(text, entry.name);
    if (!compressed) return fail(compressed.error());

    Node id = node_of(Kind::Fixnum);
    id.fixnum = entry.id;
    Node name = node_of(Kind::String, entry.name);
    name.ivars.emplace_back("E", true_node);                           // the title is UTF-8 text
    Node code = node_of(Kind::String, std::move(compressed).value());  // raw bytes: no encoding
    Node record = node_of(Kind::Array);
    // The children are added first because the record holds their ids. The order id, title, code
    // is the layout of the data file.
    record.items = {tree.add(std::move(id)), tree.add(std::move(name)), tree.add(std::move(code))};
    scripts.items.push_back(tree.add(std::move(record)));
  }
  tree.root = tree.add(std::move(scripts));
  return marshal::write(tree);
}

}  // namespace velk::rvpacker
