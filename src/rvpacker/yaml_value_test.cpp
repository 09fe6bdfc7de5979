#include "rvpacker/yaml_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace velk::yaml {
namespace {

// Keys of every kind, many of them alike in their low bits, so that small and indexed
// mappings, and integer keys that a plain hash would pile into one slot, are all met.
std::vector<Value> keys_of_every_kind(size_t count) {
  std::vector<Value> keys;
  for (size_t i = 0; keys.size() < count; ++i) {
    switch (i % 6) {
      case 0:
        keys.emplace_back("key " + std::to_string(i));
        break;
      case 1:
        keys.emplace_back(static_cast<uint64_t>(i) << 32);
        break;
      case 2:
        keys.emplace_back(NegInt{-static_cast<int64_t>(i) - 1});
        break;
      case 3:
        keys.emplace_back(static_cast<double>(i) + 0.5);
        break;
      case 4:
        keys.emplace_back(Value::tagged("!ruby/symbol", Value("s" + std::to_string(i))));
        break;
      default:
        keys.emplace_back(Sequence{Value(static_cast<uint64_t>(i)), Value(i % 2 == 0)});
    }
  }
  return keys;
}

// A mapping finds every key it holds, under the index of a large one as under the scan of
// a small one: by value, by text for string keys, after a replacement in place, an erase,
// a copy and keys changed through its entries.
TEST(YamlMapping, FindsEveryKeyAtEverySize) {
  for (const size_t count : {0, 1, 3, 16, 17, 40, 1000}) {
    SCOPED_TRACE("mapping of " + std::to_string(count));
    const std::vector<Value> keys = keys_of_every_kind(count);
    Mapping m;
    for (size_t i = 0; i < keys.size(); ++i) m.insert_or_assign(keys[i], Value(static_cast<uint64_t>(i)));
    ASSERT_EQ(m.size(), count);
    for (size_t i = 0; i < keys.size(); ++i) {
      const Value* found = m.find(keys[i]);
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(*found, Value(static_cast<uint64_t>(i)));
      if (const auto* text = keys[i].get<std::string>()) {
        EXPECT_EQ(m.find(std::string_view(*text)), found);
      }
    }
    EXPECT_EQ(m.find(Value("absent")), nullptr);
    EXPECT_EQ(m.find(std::string_view("absent")), nullptr);
    EXPECT_EQ(m.find(Value(std::numeric_limits<double>::quiet_NaN())), nullptr);
    if (count == 0) continue;
    EXPECT_FALSE(m.try_insert(Value(keys[0]), Value("again")));

    // A replacement keeps the key's first place.
    m.insert_or_assign(keys[count / 2], Value("replaced"));
    EXPECT_EQ(m.entries()[count / 2].second, Value("replaced"));
    EXPECT_EQ(m.size(), count);

    const Mapping copy = m;
    EXPECT_EQ(copy, m);
    EXPECT_EQ(copy.find(keys[count - 1]), &copy.entries().back().second);

    EXPECT_TRUE(m.erase(keys[0]));
    EXPECT_EQ(m.find(keys[0]), nullptr);
    if (count > 1) {
      EXPECT_EQ(m.find(keys[count - 1]), &m.entries().back().second);
    }

    // Two equal keys after a change through the entries: the first of them is found.
    if (m.size() >= 2) {
      m.entries()[m.size() - 1].first = m.entries()[0].first;
      m.reindex();
      EXPECT_EQ(m.find(m.entries()[0].first), &m.entries()[0].second);
    }
  }
}

// Copies of a tag share one text and compare equal to it, a tag moved from is empty, and
// copies released on other threads free the text once.
TEST(YamlTag, CopiesShareOneText) {
  const Tag tag("!ruby/object:RPG::EventCommand");
  Tag copy = tag;
  EXPECT_EQ(copy.identity(), tag.identity());
  EXPECT_EQ(copy, "!ruby/object:RPG::EventCommand");
  EXPECT_EQ(copy, Tag("!ruby/object:RPG::EventCommand"));
  EXPECT_FALSE(copy == Tag("!ruby/object:RPG::MoveCommand"));
  Tag taken = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved from on purpose
  EXPECT_EQ(taken.text(), tag.text());
  copy = taken;
  EXPECT_EQ(copy.identity(), tag.identity());

  std::vector<Tag> copies(1000, tag);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&copies, t] {
      for (size_t i = static_cast<size_t>(t); i < copies.size(); i += 4) copies[i] = Tag();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(tag.text(), "!ruby/object:RPG::EventCommand");
  EXPECT_EQ(Value::tagged(tag, Mapping()), Value::tagged("!ruby/object:RPG::EventCommand", Mapping()));
}

}  // namespace
}  // namespace velk::yaml
