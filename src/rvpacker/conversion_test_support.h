#pragma once
// Small helpers for the conversion tests: YAML values from text and back, Marshal
// trees built node by node, and a throw-away project folder.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "rvpacker/marshal_value.h"
#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_value.h"
#include "rvpacker/yaml_writer.h"

namespace velk::rvpacker::testing {

inline yaml::Value parse(std::string_view text) {
  auto v = yaml::parse_document(text);
  EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error()) << "\n" << text;
  return v.ok() ? std::move(v).value() : yaml::Value();
}

// The YAML text of a value without the document start line, for readable comparisons.
inline std::string yaml_text(const yaml::Value& v) {
  auto text = yaml::write_document(v);
  if (!text) return "<" + text.error() + ">";
  std::string out = *text;
  if (out.starts_with("--- ")) return out.substr(4);
  if (out.starts_with("---\n")) return out.substr(4);
  return out;
}

// Builds Marshal trees for tests.
class TreeBuilder {
 public:
  marshal::Tree tree;

  marshal::NodeId node(marshal::Kind kind, std::string bytes = {}, std::string class_name = {}) {
    marshal::Node n;
    n.kind = kind;
    n.bytes = std::move(bytes);
    n.class_name = std::move(class_name);
    return tree.add(std::move(n));
  }
  marshal::NodeId fixnum(int32_t v) {
    marshal::Node n;
    n.kind = marshal::Kind::Fixnum;
    n.fixnum = v;
    return tree.add(std::move(n));
  }
  marshal::NodeId bignum(bool negative, std::string magnitude) {
    const auto id = node(marshal::Kind::Bignum, std::move(magnitude));
    tree[id].negative = negative;
    return id;
  }
  marshal::NodeId str(std::string bytes) { return node(marshal::Kind::String, std::move(bytes)); }
  marshal::NodeId array(std::vector<marshal::NodeId> items) {
    const auto id = node(marshal::Kind::Array);
    tree[id].items = std::move(items);
    return id;
  }
  marshal::NodeId hash(std::vector<marshal::NodeId> pairs) {
    const auto id = node(marshal::Kind::Hash);
    tree[id].items = std::move(pairs);
    return id;
  }
  marshal::NodeId object(std::string class_name, std::vector<std::pair<std::string, marshal::NodeId>> ivars) {
    const auto id = node(marshal::Kind::Object, {}, std::move(class_name));
    tree[id].ivars = std::move(ivars);
    return id;
  }
};

// Little-endian bytes of 32-bit values, for Table dumps.
inline std::string le32(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  return out;
}

inline std::string le16(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  return out;
}

// Sets the modification time (whole seconds since 1970) of an entry.
inline void set_mtime(const std::filesystem::path& path, long seconds) {
  const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimes(path.c_str(), times);
}

// A fresh project folder for each test, removed afterwards.
class ProjectFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("velk-project-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::filesystem::path& relative, const std::string& bytes) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string read(const std::filesystem::path& relative) { return fsys::read_whole_file(root_ / relative).value(); }
  std::filesystem::path root_;
};

}  // namespace velk::rvpacker::testing
