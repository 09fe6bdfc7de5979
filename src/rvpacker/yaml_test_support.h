/*
 * Provides strings for checking YAML output and the means to compare it with what another program
 * makes of it. A test can ask on_path whether the program exists, put the text in a TempFile, pass
 * its path to run and compare the output, using hex or first_difference to make a mismatch
 * readable.
 */
#pragma once
// Shared by the YAML tests: the table of tricky strings, and running another
// reader on a text.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "rvpacker/yaml_test_print.h"
#include "rvpacker/yaml_value.h"

namespace velk::yaml::test {

using namespace std::string_literals;

// Strings that a careless writer leaves plain although some reader takes them
// as another type, or changes on the way (blanks, breaks, escapes).
inline std::vector<std::string> tricky_strings() {
  // Near misses stand beside the real forms, such as "nULL" beside "NULL" and "1F Dungeon" beside
  // "12", so both quoting too little and misreading a type can show. The entry with an embedded
  // NUL needs its s suffix, as a plain literal would end at that byte.
  std::vector<std::string> s = {
      "",
      " ",
      "  ",
      "~",
      "null",
      "Null",
      "NULL",
      "nULL",
      "true",
      "True",
      "FALSE",
      "tRUE",
      "yes",
      "No",
      "ON",
      "off",
      "Off",
      "y",
      "n",
      "Y",
      "N",
      "12",
      "-12",
      "+12",
      "012",
      "0",
      "-0",
      "0x10",
      "0o17",
      "0b101",
      "1e3",
      "1E3",
      "1.5",
      ".5",
      "1.",
      "-.inf",
      ".inf",
      ".Inf",
      ".NaN",
      ".nan",
      "nan",
      "NaN",
      "inf",
      "1_000",
      "1,000",
      "1:20",
      "1:20.5",
      "2001-12-14",
      "2001-12-14 21:59:43.10 -5",
      "2001-12-14t21:59:43.10-05:00",
      "12:30:00",
      ": x",
      ":x",
      ":",
      "::",
      "x:",
      "a: b",
      "a:\tb",
      "- a",
      "-",
      "--",
      "---",
      "...",
      "--- x",
      "? x",
      "?",
      "#c",
      "# c",
      "a #c",
      "a#c",
      "key: v",
      " #",
      " lead",
      "trail ",
      "\ttab",
      "tab\t",
      "a\tb",
      "line\nbreak",
      "trailing newline\n",
      "\n",
      "\n\n",
      "two trailing  \n  ",
      "\r\n",
      "cr\r",
      "nul\0x"s,
      "\x01\x1f\x7f",
      "bell\a",
      "esc\x1b",
      "!foo",
      "!",
      "!!str",
      "&a",
      "*a",
      "@",
      "@x",
      "`",
      "`x",
      "%",
      "%YAML 1.1",
      "{",
      "}",
      "[",
      "]",
      ",",
      "'",
      "\"",
      "'quoted'",
      "\"dq\"",
      "|",
      "|-",
      ">",
      ">-",
      "<<",
      "=",
      "a,b",
      "a[0]",
      "{a: 1}",
      "[1, 2]",
      "C:\\path\\file",
      "back\\slash",
      "say \"hi\"",
      "it's",
      "日本語",
      "村人Ａ",
      "\u3000全角",
      "末尾\u3000",
      "emoji 😀",
      "😀",
      "\u0085",
      "a\u0085b",
      "\u2028",
      "x\u2029y",
      "\uFEFF",
      "x\uFEFF",
      "\u00A0nbsp",
      "nbsp\u00A0",
      "a\u00A0b",
      "\uFFFE",
      "\uFFFF",
      "\U0010FFFF",
      "é",
      "\xC2\x80",
      "\xC2\x9F",
      "0000 0000 ffff",
      "0000",
      "1F Dungeon",
      "1 ",
      "1e3 1e3",
      "EV001",
      "Town",
      "_x",
      "$x",
      "(x)",
      "/x",
      "a:b",
      "http://example.com/a#b",
      "a - b",
      "a -",
      "x y: z",
  };
  // Two long strings for line folding: this one has no blank to break at, the next has 40 of them
  // in 273 characters.
  s.push_back(std::string(2000, 'k'));
  std::string spaced;
  for (int i = 0; i < 40; ++i) spaced += "word" + std::to_string(i) + " ";
  spaced += "end";
  s.push_back(spaced);
  return s;
}

// Owns a file for as long as the object lives, so it must outlast any command that reads path.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& content) {
    // mkstemp overwrites the X characters with the name it chose, hence a writable array and the
    // path being set only afterwards.
    char name[] = "/tmp/velk_yaml_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
    // Binary mode keeps line breaks as given. The stream is a temporary, so it is flushed and
    // closed by the end of this statement and the content can be read once the constructor
    // returns.
    std::ofstream(path, std::ios::binary) << content;
  }
  ~TempFile() {
    // The error_code overload keeps a failed removal, such as of a file already gone, from
    // throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// Returns what the shell command writes to standard output, NUL bytes included. The exit status is
// dropped, and a pipe that cannot be opened gives an empty string, just like a command that prints
// nothing.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

inline bool on_path(const char* program) {
  return std::system(("command -v "s + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string hex(std::string_view s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Reading the bytes as unsigned keeps c >> 4 within 0 to 15; a negative char would index outside
  // digits.
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

// Where two long texts first differ, for a short failure message.
inline std::string first_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Both excerpts start at the same offset, up to 60 bytes before the difference: for i = 100 they
  // cover bytes 40 to 199. If one text is a prefix of the other, i is the shorter length, so from
  // never passes the end of either and substr does not throw.
  size_t from = i > 60 ? i - 60 : 0;
  return "at " + std::to_string(i) + ":\n  " + a.substr(from, 160) + "\n  " + b.substr(from, 160);
}

}  // namespace velk::yaml::test
