/*
 * Prints a Value recursively in a notation that shows its type as well as its content, so that
 * values which look alike stay distinct in a failed comparison: 12u is unsigned, 12f a double,
 * "12" a string. PrintTo passes values on to print_value in the form GoogleTest looks for.
 */
#pragma once
// Readable test failure output for YAML values.
#include <cstdio>
#include <ostream>
#include <string>

#include "rvpacker/yaml_value.h"

namespace velk::yaml {

inline void print_value(const Value& v, std::ostream& os) {
  if (v.is<Null>()) {
    os << "null";
  } else if (const auto* b = v.get<bool>()) {
    os << (*b ? "true" : "false");
  } else if (const auto* u = v.get<uint64_t>()) {
    os << *u << "u";
  } else if (const auto* n = v.get<NegInt>()) {
    os << n->value;
  } else if (const auto* d = v.get<double>()) {
    char buf[40];
    // 17 significant digits are enough to tell any two different doubles apart.
    std::snprintf(buf, sizeof buf, "%.17gf", *d);
    os << buf;
  } else if (const auto* s = v.get<std::string>()) {
    os << '"';
    // The unsigned type keeps bytes from 0x80 up out of the control range, so UTF-8 text is
    // printed as it is.
    for (unsigned char c : *s) {
      if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        os << buf;
      } else {
        os << c;
      }
    }
    os << '"';
  } else if (const auto* seq = v.get<Sequence>()) {
    os << '[';
    for (size_t i = 0; i < seq->size(); ++i) {
      if (i) os << ", ";
      print_value((*seq)[i], os);
    }
    os << ']';
  } else if (const auto* m = v.get<Mapping>()) {
    os << '{';
    bool first = true;
    for (const auto& [k, val] : m->entries()) {
      if (!first) os << ", ";
      first = false;
      print_value(k, os);
      os << ": ";
      print_value(val, os);
    }
    os << '}';
  } else if (const auto* t = v.get<Tagged>()) {
    os << '<' << t->tag << "> ";
    // A tagged value without an inner one prints just its tag.
    if (t->inner) print_value(*t->inner, os);
  }
}

inline void PrintTo(const Value& v, std::ostream* os) { print_value(v, *os); }

}  // namespace velk::yaml
