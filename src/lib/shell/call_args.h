#pragma once
// Reads the arguments of a component command from its JSON object, with the failure texts the
// page receives for a missing or mistyped one.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rvpacker/result.h"

namespace velk::shell {

class CallArgs {
 public:
  CallArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

  Result<std::string> text(std::string_view key) const;
  // Missing or null gives nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<bool>> optional_flag(std::string_view key) const;
  Result<std::vector<std::string>> texts(std::string_view key) const;
  // Missing or null gives an empty object.
  Result<nlohmann::json> optional_object(std::string_view key) const;

 private:
  Err<std::string> invalid(std::string_view key, std::string_view reason) const;
  Err<std::string> wrong_type(std::string_view key, const nlohmann::json& value, std::string_view expected) const;

  std::string command_;
  const nlohmann::json& args_;
};

}  // namespace velk::shell
