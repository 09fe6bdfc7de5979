#pragma once
// The tree the Marshal reader builds, with what it tracks per node beside it: the size
// each node has once links are expanded, charged against the expansion budget, and its
// height, held under kMaxDepth; the object table that links point into, where a value
// still being read is open and a link to it a cycle; and the nodes shared by every place
// that holds them (nil, true, false and each Fixnum value). Faults go to the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rvpacker/marshal_input.h"
#include "rvpacker/marshal_value.h"

namespace velk::marshal {

class TreeBuilder {
 public:
  explicit TreeBuilder(MarshalInput& in);
  // Room for as many nodes as the input can hold, up to a bound.
  void reserve();

  Node& operator[](NodeId id) { return tree_[id]; }
  const Node& operator[](NodeId id) const { return tree_[id]; }

  // Charges bytes the tree will hold against the budget.
  bool charge(uint64_t n);
  bool fail_too_large();

  // Adds a node; variable names are charged as they are read, the rest of it here.
  // An `open` node is in the object table but not complete until finish().
  bool add_node(Node node, bool open, NodeId& id);
  // Completes a node whose children are all read: its expanded cost and height.
  bool finish(NodeId id);
  // Marks a finished node as open again while more of it is read.
  void reopen(NodeId id) { info_[id].open = true; }

  // The one node of nil, true or false.
  NodeId constant(Kind kind);
  // The one node of a Fixnum value.
  bool fixnum(int32_t value, NodeId& id);

  // Gives a node the next place in the object table; answers the place.
  int64_t remember(NodeId id);
  // Lets the node that wraps a value take over the value's place.
  void replace(int64_t slot, NodeId id) { objects_[static_cast<size_t>(slot)] = id; }
  // The node at place `n` of the object table, for a link read at offset `at`.
  bool linked(int64_t n, size_t at, NodeId& id);

  Tree done(NodeId root);

 private:
  struct NodeInfo {
    uint64_t cost = 0;    // expanded size: payload bytes plus one per node, links expanded
    uint32_t height = 1;  // deepest chain of nodes below, links expanded
    bool open = false;    // in the object table but not yet complete: a link to it is a cycle
  };

  static uint64_t own_cost(const Node& node);

  MarshalInput& in_;
  uint64_t budget_;
  uint64_t materialized_ = 0;
  Tree tree_;
  std::vector<NodeInfo> info_;
  std::vector<NodeId> objects_;
  std::optional<NodeId> nil_, true_, false_;
  std::unordered_map<int32_t, NodeId> fixnums_;
};

}  // namespace velk::marshal
