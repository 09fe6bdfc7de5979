/*
 * Grows the node arena for the Marshal reader while limiting how large and how deep the result may
 * be. A node is added first, perhaps still open, then its children are read, and finish sums their
 * sizes and heights. One running total limits what is stored, while the per-node cost limits what
 * the tree would take with every link written out. Both use the same budget, and each fault is
 * reported through the input with false as the answer.
 */
#include "rvpacker/marshal_tree_builder.h"

#include <algorithm>
#include <string>
#include <utility>

namespace velk::marshal {

using K = ReadError::Kind;

TreeBuilder::TreeBuilder(MarshalInput& in) : in_(in), budget_(expansion_budget(in.size())) {}

void TreeBuilder::reserve() {
  // Every new node takes at least two bytes of input; reserving up front spares the
  // copies (and, for large files, the page faults) of a growing arena.
  tree_.nodes.reserve(std::min<size_t>(in_.size() / 4 + 16, 1 << 22));
  // info_ is indexed by NodeId in step with the arena, so whoever adds a node must also push one
  // entry here.
  info_.reserve(tree_.nodes.capacity());
}

bool TreeBuilder::charge(uint64_t n) {
  materialized_ += n;
  return materialized_ <= budget_ || fail_too_large();
}

bool TreeBuilder::fail_too_large() {
  return in_.fail_unsupported("data expands beyond " + std::to_string(budget_) + " bytes");
}

// An Object of class "RPG::BGM" with one variable "@name" costs 1 + 0 + 8 + 5 = 14.
uint64_t TreeBuilder::own_cost(const Node& node) {
  uint64_t cost = 1 + node.bytes.size() + node.class_name.size();
  for (const auto& [name, _] : node.ivars) cost += name.size();
  return cost;
}

bool TreeBuilder::add_node(Node node, bool open, NodeId& id) {
  if (!charge(1 + node.bytes.size() + node.class_name.size())) return false;
  id = tree_.add(std::move(node));
  NodeInfo info;
  info.cost = own_cost(tree_[id]);
  info.open = open;
  info_.push_back(info);
  return true;
}

// The children must be finished first, since their stored costs and heights are added here. A
// child held in two places counts twice, which is how small input with many links can pass the
// budget.
bool TreeBuilder::finish(NodeId id) {
  const Node& node = tree_[id];
  uint64_t cost = own_cost(node);
  uint32_t height = 0;
  auto include = [&](NodeId child) {
    cost += info_[child].cost;
    height = std::max(height, info_[child].height);
    // Once this is false no more children are added, so the sum stays near the budget and cannot
    // wrap around.
    return cost <= budget_;
  };
  bool fits = true;
  for (NodeId child : node.items) fits = fits && include(child);
  for (const auto& [_, child] : node.ivars) fits = fits && include(child);
  if (node.hash_default) fits = fits && include(*node.hash_default);
  if (!fits) return fail_too_large();
  if (height + 1 > static_cast<uint32_t>(kMaxDepth)) {
    return in_.fail({.kind = K::TooDeep, .offset = in_.pos()});
  }
  // A leaf gets height 1 and an array of leaves 2. Storing the entry also closes the node, so
  // links to it are accepted from now on.
  info_[id] = NodeInfo{cost, height + 1, false};
  return true;
}

// Expects Nil, True or False. These nodes are not charged to the running total, but their cost of
// 1 counts in each parent that holds them.
NodeId TreeBuilder::constant(Kind kind) {
  std::optional<NodeId>& cache = kind == Kind::Nil ? nil_ : kind == Kind::True ? true_ : false_;
  if (!cache) {
    Node node;
    node.kind = kind;
    cache = tree_.add(std::move(node));
    info_.push_back(NodeInfo{1, 1, false});
  }
  return *cache;
}

bool TreeBuilder::fixnum(int32_t value, NodeId& id) {
  // Like nil, a Fixnum has no identity: one node per value keeps big maps small.
  auto [slot, added] = fixnums_.try_emplace(value, 0);
  if (added) {
    Node node;
    node.kind = Kind::Fixnum;
    node.fixnum = value;
    if (!add_node(std::move(node), false, slot->second)) return false;
  }
  id = slot->second;
  return true;
}

int64_t TreeBuilder::remember(NodeId id) {
  objects_.push_back(id);
  return static_cast<int64_t>(objects_.size() - 1);
}

bool TreeBuilder::linked(int64_t n, size_t at, NodeId& id) {
  if (n < 0 || static_cast<uint64_t>(n) >= objects_.size()) {
    return in_.fail({.kind = K::UnknownObjectLink, .offset = at, .index = n});
  }
  id = objects_[static_cast<size_t>(n)];
  // An open node still has children to come, so a link to it would make the tree contain itself.
  if (info_[id].open) return in_.fail({.kind = K::Cyclic, .offset = at, .index = n});
  return true;
}

// Moves the tree out, so this has to be the last call on the builder.
Tree TreeBuilder::done(NodeId root) {
  tree_.root = root;
  return std::move(tree_);
}

}  // namespace velk::marshal
