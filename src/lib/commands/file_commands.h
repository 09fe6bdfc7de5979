#pragma once
// Reading and writing one project file, Base64 reads of pictures and sounds, and showing
// the project folder in the file manager. `project` is always the resolved folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/confined_files.h"
#include "base/result.h"
#include "lib/commands/desktop_services.h"

namespace velk::commands {

// The largest file a read answers (as text or as Base64): as much as a write may send.
inline constexpr uint64_t kMaxTextRead = confined::kMaxFileRead;

// The file's text; it must be valid UTF-8 and at most `kMaxTextRead` bytes.
Result<std::string> read_project_file(const std::filesystem::path& project, std::string_view relative);

// The same through the project folder opened already (or the failure to open it), so that many
// files are read through one opening.
Result<std::string> read_project_text(const confined::Access<confined::ProjectFolder>& root,
                                      const std::filesystem::path& project, std::string_view relative);

// Creates missing folders, then replaces the file as a whole.
Status<> write_project_file(const std::filesystem::path& project, std::string_view relative, std::string_view content);

// The file's bytes as Base64, at most `kMaxTextRead` of them; a missing file is sought
// under the picture and sound extensions in a fixed order.
Result<std::string> read_file_base64(const std::filesystem::path& project, std::string_view relative);

// The extensions tried, in order, when the asked-for file is missing.
inline constexpr std::string_view kBase64FallbackExtensions[] = {
    "png", "PNG", "jpg", "JPG", "jpeg", "JPEG", "webp", "WEBP", "ogg",  "OGG",  "mp3", "MP3",
    "wav", "WAV", "mid", "MID", "midi", "MIDI", "m4a",  "M4A",  "flac", "FLAC", "aac", "AAC"};

// Opens the folder in the desktop's file manager, or shows it selected there.
Status<> open_project_folder(const std::filesystem::path& project, DesktopServices& desktop);

}  // namespace velk::commands
