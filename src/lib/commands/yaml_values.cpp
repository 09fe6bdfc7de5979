#include "lib/commands/yaml_values.h"

#include <atomic>
#include <exception>
#include <new>

#include "base/confined_files.h"
#include "base/json_string.h"
#include "base/on_cores.h"
#include "lib/commands/file_commands.h"
#include "rvpacker/yaml_json.h"
#include "rvpacker/yaml_layout_json.h"
#include "rvpacker/yaml_reader.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

struct Batch {
  const confined::Access<confined::ProjectFolder>& root;
  const fs::path& project;
  const std::vector<std::string>& relatives;
  const std::vector<std::string>& leave_out;
  yaml::JsonTags tags;
  std::vector<std::string> entries;  // one JSON entry per file
  std::atomic<uint64_t> written{0};  // bytes of the entries made so far
};

std::string entry(std::string_view kind, std::string_view text) {
  std::string out = "{\"";
  out += kind;
  out += "\":";
  append_json_string(out, text);
  out += '}';
  return out;
}

std::string not_read(const Batch& batch, size_t i) {
  return entry("unreadable", "Not read: the answer of one call holds at most " +
                                 std::to_string(kMaxValuesAnswer >> 20) + " MiB; ask for " + batch.relatives[i] +
                                 " in another");
}

constexpr std::string_view kValueStart = "{\"value\":";
constexpr std::string_view kPlainStart = "{\"plain\":";

std::string value_entry(const Batch& batch, size_t i) {
  auto text = read_project_text(batch.root, batch.project, batch.relatives[i]);
  if (!text) return entry("unreadable", text.error());
  const bool plain = batch.tags == yaml::JsonTags::kLeftOut;
  std::string out(plain ? kPlainStart : kValueStart);
  // Most files are in the writer's layout, which is read straight into JSON; the rest, and every
  // fault, take the full reader.
  if (yaml::append_layout_json(out, *text, batch.leave_out, batch.tags)) {
    out += '}';
    return out;
  }
  auto read = yaml::parse_document(*text, batch.leave_out);
  std::string().swap(*text);
  if (!read) return entry("unparsable", read.error());
  // A value without a plain form (a NaN, say) comes with its tags, as if they had been asked for.
  if (!plain || !yaml::append_value_json(out, read->value, batch.tags)) {
    out = kValueStart;
    if (auto written = yaml::append_value_json(out, read->value); !written) {
      return entry("unparsable", written.error());
    }
  }
  out += read->aliased ? ",\"aliased\":true}" : "}";
  return out;
}

// One file's entry; never throws.
void take(Batch& batch, size_t i) {
  try {
    batch.entries[i] = batch.written.load() > kMaxValuesAnswer ? not_read(batch, i) : value_entry(batch, i);
  } catch (const std::bad_alloc&) {
    batch.entries[i] = entry("unreadable", "Failed to read " + batch.relatives[i] + ": not enough memory");
  } catch (const std::exception& e) {
    batch.entries[i] = entry("unreadable", "Failed to read " + batch.relatives[i] + ": " + e.what());
  }
  batch.written += batch.entries[i].size();
}

}  // namespace

Result<std::string> read_project_values(const fs::path& project, const std::vector<std::string>& relatives,
                                        const std::vector<std::string>& leave_out_root_keys, yaml::JsonTags tags) {
  if (relatives.size() > kMaxValuesFiles) {
    return fail("Too many files for one read: " + std::to_string(relatives.size()) + ", at most " +
                std::to_string(kMaxValuesFiles));
  }
  const auto root = confined::ProjectFolder::open(project);
  Batch batch{root, project, relatives, leave_out_root_keys, tags, std::vector<std::string>(relatives.size())};
  // The parse threads give way to the page's, which draws its frames while the search index loads.
  run_on_cores(relatives.size(), [&batch](size_t i) { take(batch, i); });
  // In file order, so that which files fit does not depend on which thread finished first.
  uint64_t size = 4 + 2 * relatives.size();
  for (size_t i = 0; i < relatives.size(); ++i) {
    if (size + batch.entries[i].size() > kMaxValuesAnswer) batch.entries[i] = not_read(batch, i);
    size += batch.entries[i].size();
  }
  if (relatives.empty()) return std::string("[]");
  // One entry a line: the page takes the entries apart without parsing the whole answer.
  std::string answer;
  answer.reserve(size);
  answer += "[\n";
  for (size_t i = 0; i < relatives.size(); ++i) {
    if (i > 0) answer += ",\n";
    answer += batch.entries[i];
    std::string().swap(batch.entries[i]);
  }
  answer += "\n]";
  return answer;
}

}  // namespace velk::commands
