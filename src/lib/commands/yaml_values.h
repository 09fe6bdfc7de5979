#pragma once
// Many YAML files of a project read at once as values (yaml_json.h), for the page's project-wide
// readers: each file read as `read_project_file` reads it, parsed by the host's YAML reader (a
// file in the writer's layout straight into JSON, yaml_layout_json.h), the files spread over the
// machine's cores. The answer is a JSON array with one entry per path, in the order asked, one
// entry a line:
//
//   {"value": …}         the file's value, without the root keys left out; with "aliased": true
//                        when aliases stand in it (as copies of their anchors' values)
//   {"plain": …}         the same without its tags, when they are left out (yaml_json.h), for
//                        readers that need only the plain values; a value that has no plain
//                        form (it holds a NaN, an infinity or -0) comes as {"value": …} even then
//   {"unreadable": "…"}  the file could not be read (the text `read_project_file` fails with)
//   {"unparsable": "…"}  its text is not YAML the host reads, or has no JSON form
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "rvpacker/yaml_json.h"

namespace velk::commands {

// One call answers at most this much JSON; the files past it answer that they were not read.
inline constexpr uint64_t kMaxValuesAnswer = 256ull << 20;
// And names at most this many files.
inline constexpr size_t kMaxValuesFiles = 10'000;

// The answer's JSON text. Fails only for a call naming too many files.
Result<std::string> read_project_values(const std::filesystem::path& project, const std::vector<std::string>& relatives,
                                        const std::vector<std::string>& leave_out_root_keys,
                                        yaml::JsonTags tags = yaml::JsonTags::kKept);

}  // namespace velk::commands
