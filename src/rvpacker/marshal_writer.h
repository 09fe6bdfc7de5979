#pragma once
// Writes a Tree as one Ruby Marshal (4.8) document.
//
// Every node is written in full at each place it occupies (no object links); symbols
// are written once and then linked, as Ruby does. The tree must be acyclic, which
// every tree the reader returns is.
#include <string>

#include "rvpacker/marshal_value.h"

namespace velk::marshal {

// Ivars on a String, Regexp, Array, Hash, user-defined dump or wrapper go out in an
// 'I' record; on an Object they are its instance variables, on a Struct its members.
// A Symbol node's ivars are written as its encoding; a class or variable name that
// is non-ASCII UTF-8 is marked UTF-8, as Ruby marks such symbols.
std::string write(const Tree& tree);

}  // namespace velk::marshal
