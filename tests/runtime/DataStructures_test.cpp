/*
 * Exercises each container kind one registered call at a time through Ds, checking answers, sizes
 * and the messages the fixture records. Helpers build lists, maps and grids from literal values
 * and turn lists and grids back into text, so many cases compare a single string. Beyond plain
 * behaviour the tests pin down rules callers depend on: ids reused within each kind's table, queue
 * compaction, precision-based equality in searches and map keys, strings ordered after reals,
 * tie-breaking in the priority queue, region normalising and clipping, overlapping grid copies,
 * and the number of random draws each shuffle makes.
 */
#include <algorithm>
#include <map>

#include "DataStructureTestSupport.h"
#include "script/Support_Random.h"

namespace {

using DsTest = DataStructureTest;

// Each call names a container that is missing, destroyed, or given by an id such as -0.6 or 1e30;
// each must answer real 0 and show the message exactly once, even when both grids of a region copy
// are missing.
TEST_F(DsTest, MissingIdsReportAndChangeNothing) {
  const RValue list = Ds("ds_list_create", {});
  Ds("ds_list_add", {list, 7});
  const RValue gone = Ds("ds_map_create", {});
  Ds("ds_map_destroy", {gone});
  const struct {
    std::string_view name;
    std::vector<RValue> args;
  } calls[] = {
      {"ds_stack_pop", {12345}},
      {"ds_queue_size", {-1}},
      {"ds_list_find_value", {999, 0}},
      {"ds_map_find_value", {gone, 1}},  // destroyed
      {"ds_map_destroy", {gone}},        // twice
      {"ds_priority_find_min", {1e30}},
      {"ds_grid_get", {-0.6, 0, 0}},
      {"ds_list_copy", {list, 999}},  // missing source: the destination stays
      {"ds_list_copy", {999, list}},
      {"ds_grid_set_grid_region", {999, 999, 0, 0, 1, 1, 0, 0}},
  };
  for (const auto& c : calls) {
    // Cleared per call so each expectation counts only that call's messages.
    messages_.clear();
    ExpectReal(Ds(c.name, c.args), 0, c.name);
    EXPECT_EQ(messages_, std::vector<std::string>{std::string(kMissing)}) << c.name;
  }
  // The copies in both directions named a missing list, and this list still holds its single 7.
  ExpectReal(Ds("ds_list_size", {list}), 1);
  ExpectReal(Ds("ds_list_find_value", {list, 0}), 7);
  Ds("ds_list_destroy", {list});
}

TEST_F(DsTest, FreedSlotsAreReusedAndEachKindHasItsOwnTable) {
  const double a = Ds("ds_stack_create", {}).real;
  const double b = Ds("ds_stack_create", {}).real;
  const double c = Ds("ds_stack_create", {}).real;
  // Consecutive creations get consecutive ids; only the steps between them are checked, not their
  // values.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  Ds("ds_stack_push", {b, 5});
  Ds("ds_stack_destroy", {b});
  ExpectReal(Ds("ds_stack_create", {}), b);
  ExpectReal(Ds("ds_stack_size", {b}), 0);  // a fresh stack in the old slot
  for (double id : {a, b, c}) Ds("ds_stack_destroy", {id});
  // A queue and a stack with the same id are different containers.
  const double q = Ds("ds_queue_create", {}).real;
  Ds("ds_queue_enqueue", {q, 1});
  std::vector<double> stacks;
  while (stacks.empty() || stacks.back() < q) stacks.push_back(Ds("ds_stack_create", {}).real);
  // Ids rise one at a time, so the loop lands exactly on q; destroying that stack must leave the
  // queue with the same id holding its value.
  ASSERT_EQ(stacks.back(), q);
  Ds("ds_stack_destroy", {q});
  ExpectReal(Ds("ds_queue_size", {q}), 1);
  for (double id : stacks) if (id != q) Ds("ds_stack_destroy", {id});
  Ds("ds_queue_destroy", {q});
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DsTest, StackIsLastInFirstOut) {
  const RValue s = Ds("ds_stack_create", {});
  ExpectReal(Ds("ds_stack_empty", {s}), 1);
  Ds("ds_stack_push", {s, 1});
  Ds("ds_stack_push", {s, S("two")});
  Ds("ds_stack_push", {s, 3});
  ExpectReal(Ds("ds_stack_size", {s}), 3);
  ExpectReal(Ds("ds_stack_top", {s}), 3);
  ExpectReal(Ds("ds_stack_pop", {s}), 3);
  ExpectString(Ds("ds_stack_pop", {s}), "two");
  ExpectReal(Ds("ds_stack_pop", {s}), 1);
  // Pop and top on an empty stack both answer real 0.
  ExpectReal(Ds("ds_stack_pop", {s}), 0);
  ExpectReal(Ds("ds_stack_top", {s}), 0);
  ExpectReal(Ds("ds_stack_empty", {s}), 1);
  const RValue t = Ds("ds_stack_create", {});
  Ds("ds_stack_push", {t, 9});
  // The destination comes first: s becomes a copy of t, holding the single 9, and the later push
  // onto t leaves s alone.
  Ds("ds_stack_copy", {s, t});
  Ds("ds_stack_push", {t, 10});  // the copy is independent
  ExpectReal(Ds("ds_stack_size", {s}), 1);
  Ds("ds_stack_clear", {t});
  ExpectReal(Ds("ds_stack_size", {t}), 0);
  Ds("ds_stack_destroy", {s});
  Ds("ds_stack_destroy", {t});
}

TEST_F(DsTest, QueueIsFirstInFirstOutAndCompactsWhenMostlyDead) {
  const RValue q = Ds("ds_queue_create", {});
  // The empty queue's form, later the reference for an unchanged queue and for a cleared one.
  const std::string emptyText = Ds("ds_queue_write", {q}).string;
  ExpectReal(Ds("ds_queue_dequeue", {q}), 0);
  EXPECT_EQ(Ds("ds_queue_write", {q}).string, emptyText);  // an empty dequeue changes nothing
  for (int i = 0; i < 40; ++i) Ds("ds_queue_enqueue", {q, N(i)});
  ExpectReal(Ds("ds_queue_head", {q}), 0);
  ExpectReal(Ds("ds_queue_tail", {q}), 39);
  // tail, head, capacity after each dequeue count: compaction once head > 16 and head > tail div 2.
  const struct {
    int dequeues;
    std::vector<int32_t> header;
  } steps[] = {{17, {201, 40, 17, 48}}, {20, {201, 40, 20, 48}}, {21, {201, 19, 0, 48}}};
  int done = 0;
  for (const auto& step : steps) {
    // done carries over between steps, and the dequeues return the values in the order they were
    // enqueued.
    for (; done < step.dequeues; ++done) ExpectReal(Ds("ds_queue_dequeue", {q}), done);
    EXPECT_EQ(HeaderOf(Ds("ds_queue_write", {q}).string, 4), step.header) << step.dequeues;
  }
  ExpectReal(Ds("ds_queue_size", {q}), 19);
  // Head and tail answer the values at the ends, not positions, so compaction leaves them at 21
  // and 39.
  ExpectReal(Ds("ds_queue_head", {q}), 21);
  ExpectReal(Ds("ds_queue_tail", {q}), 39);
  Ds("ds_queue_clear", {q});
  ExpectReal(Ds("ds_queue_empty", {q}), 1);
  EXPECT_EQ(Ds("ds_queue_write", {q}).string, emptyText);
  Ds("ds_queue_destroy", {q});
}

// The list's contents as text: reals as numbers, strings quoted.
std::string ListContents(const RValue& list) {
  // Reals are truncated to integers, so the lists shown hold whole numbers only.
  std::string out;
  const int n = static_cast<int>(Ds("ds_list_size", {list}).real);
  for (int i = 0; i < n; ++i) {
    const RValue v = Ds("ds_list_find_value", {list, N(i)});
    out += (i ? " " : "") + (v.IsString() ? "'" + v.string + "'" : std::to_string(static_cast<int>(v.real)));
  }
  return out;
}

RValue ListOf(std::initializer_list<RValue> values) {
  const RValue list = Ds("ds_list_create", {});
  for (const RValue& v : values) Ds("ds_list_add", {list, v});
  return list;
}

TEST_F(DsTest, ListPositionsOutsideTheListDoNothing) {
  // On 1 2 3 with value 9, insert accepts positions 0 through the size, 3 appending; replace and
  // delete accept 0 through size - 1; 1.5 rounds to 2 and -0.5 to 0.
  const struct {
    std::string_view name;
    double pos;
    std::string expected;
  } cases[] = {
      {"ds_list_insert", 0, "9 1 2 3"},   {"ds_list_insert", 3, "1 2 3 9"},  {"ds_list_insert", 4, "1 2 3"},
      {"ds_list_insert", -1, "1 2 3"},    {"ds_list_insert", 1.5, "1 2 9 3"},  // positions round halves to even
      {"ds_list_replace", 2, "1 2 9"},    {"ds_list_replace", 3, "1 2 3"},   {"ds_list_replace", -0.5, "9 2 3"},
      {"ds_list_delete", 0, "2 3"},       {"ds_list_delete", 3, "1 2 3"},    {"ds_list_delete", -1, "1 2 3"},
  };
  for (const auto& c : cases) {
    const RValue list = ListOf({1, 2, 3});
    // Delete takes no value, and Ds checks the argument count, so it gets two arguments.
    if (c.name == "ds_list_delete") Ds(c.name, {list, c.pos});
    else Ds(c.name, {list, c.pos, 9});
    EXPECT_EQ(ListContents(list), c.expected) << c.name << " " << c.pos;
    Ds("ds_list_destroy", {list});
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DsTest, ListSearchUsesThePrecisionAndKeepsKindsApart) {
  const RValue list = ListOf({S("1"), 1.005, 2});
  // 1.0 is 0.005 from 1.005 and matches only once the precision is 0.01; strings match only
  // strings, so "1" finds position 0 and "2" never finds the real 2.
  ExpectReal(Ds("ds_list_find_index", {list, 1.0}), -1);
  Ds("ds_set_precision", {-0.01});  // the magnitude counts
  ExpectReal(Ds("ds_list_find_index", {list, 1.0}), 1);
  ExpectReal(Ds("ds_list_find_index", {list, S("1")}), 0);
  ExpectReal(Ds("ds_list_find_index", {list, S("2")}), -1);
  ExpectReal(Ds("ds_list_find_value", {list, 3}), 0);
  ExpectReal(Ds("ds_list_find_value", {list, -1}), 0);
  Ds("ds_list_destroy", {list});
}

TEST_F(DsTest, ListSortAscendingIsStableAndDescendingPassesEqualValues) {
  // 1 and 1.000000001 are equal within the precision, so their order shows which ones moved.
  const double a = 1.0, b = 1.000000001;
  const struct {
    bool ascending;
    std::vector<double> expected;
  } cases[] = {
      {true, {0, a, b, 1.5, 3}},
      {false, {3, 1.5, b, a, 0}},
  };
  for (const auto& c : cases) {
    const RValue list = ListOf({a, 3, S("z"), b, 0, S("a"), 1.5});
    // The flag 0.5 gives ascending order and 0.49 descending.
    Ds("ds_list_sort", {list, c.ascending ? 0.5 : 0.49});
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const size_t pos = c.ascending ? i : i + 2;  // strings are larger than every real
      ExpectReal(Ds("ds_list_find_value", {list, static_cast<double>(pos)}), c.expected[i]);
    }
    // Ascending puts "a" and "z" after the five reals, at 5 and 6; descending puts "z" at 0 and
    // "a" at 1. a before b ascending keeps their input order; descending reverses it.
    ExpectString(Ds("ds_list_find_value", {list, c.ascending ? 5.0 : 1.0}), "a");
    ExpectString(Ds("ds_list_find_value", {list, c.ascending ? 6.0 : 0.0}), "z");
    Ds("ds_list_destroy", {list});
  }
}

TEST_F(DsTest, ShufflesPermuteAndDrawEightExchangesPerElement) {
  // A fixed seed makes the shuffled order repeatable, so the test can require it to differ from
  // the input.
  SetRandomSeed(12345);
  const RValue list = ListOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Ds("ds_list_shuffle", {list});
  const uint32_t afterList = RandomSeed();
  std::vector<int> seen;
  for (int i = 0; i < 10; ++i) seen.push_back(static_cast<int>(Ds("ds_list_find_value", {list, N(i)}).real));
  EXPECT_NE(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Two draws per exchange for a list, four for a grid.
  SetRandomSeed(12345);
  // Ten elements, eight exchanges each, two draws per exchange: replaying 160 draws from the same
  // seed must reach the seed the shuffle left.
  for (int i = 0; i < 2 * 8 * 10; ++i) RandomReal();
  EXPECT_EQ(afterList, RandomSeed());

  const RValue grid = Ds("ds_grid_create", {3, 2});
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) Ds("ds_grid_set", {grid, N(x), N(y), N(x * 2 + y)});
  SetRandomSeed(7);
  Ds("ds_grid_shuffle", {grid});
  const uint32_t afterGrid = RandomSeed();
  SetRandomSeed(7);
  // The 3 by 2 grid has 6 cells, so 4 * 8 * 6 = 192 draws; the sum 0 + 1 + ... + 5 = 15 shows the
  // cells were only moved.
  for (int i = 0; i < 4 * 8 * 6; ++i) RandomReal();
  EXPECT_EQ(afterGrid, RandomSeed());
  ExpectReal(Ds("ds_grid_get_sum", {grid, 0, 0, 2, 1}), 15);
  Ds("ds_list_destroy", {list});
  Ds("ds_grid_destroy", {grid});
}

RValue MapOf(std::initializer_list<std::pair<RValue, RValue>> entries) {
  const RValue map = Ds("ds_map_create", {});
  for (const auto& [k, v] : entries) Ds("ds_map_add", {map, k, v});
  return map;
}

TEST_F(DsTest, MapKeepsKeysInOrderWithStringsAfterReals) {
  // Keys 2 and 5 sort before "a"; previous and next accept absent keys too, answering the nearest
  // key on that side, or real 0 when there is none.
  const RValue map = MapOf({{S("a"), 1}, {5, 2}, {2, 3}});
  ExpectReal(Ds("ds_map_find_first", {map}), 2);
  ExpectString(Ds("ds_map_find_last", {map}), "a");
  const struct {
    RValue key;
    RValue previous, next;
  } cases[] = {
      {2, 0, 5},               // the smallest key has no previous
      {3, 2, 5},               // between keys
      {5, 2, S("a")},          //
      {100, 5, S("a")},        // strings follow every real
      {S("a"), 5, 0},          // the largest key has no next
      {S("b"), S("a"), 0},     // beyond every key: the last key
      {-1, 0, 2},              // before every key: the first key
  };
  for (const auto& c : cases) {
    const RValue prev = Ds("ds_map_find_previous", {map, c.key});
    const RValue next = Ds("ds_map_find_next", {map, c.key});
    // Kinds are compared first, so real 0 for no key is told apart from a string answer.
    EXPECT_EQ(prev.kind, c.previous.kind);
    EXPECT_EQ(next.kind, c.next.kind);
    if (prev.IsReal()) EXPECT_EQ(prev.real, c.previous.real);
    else EXPECT_EQ(prev.string, c.previous.string);
    if (next.IsReal()) EXPECT_EQ(next.real, c.next.real);
    else EXPECT_EQ(next.string, c.next.string);
  }
  Ds("ds_map_destroy", {map});
}

TEST_F(DsTest, MapEqualKeysRepeatAndTheFirstAddedAnswers) {
  const RValue map = MapOf({{1, S("first")}, {1, S("second")}, {0, S("zero")}});
  ExpectReal(Ds("ds_map_size", {map}), 3);
  ExpectString(Ds("ds_map_find_value", {map, 1}), "first");
  ExpectString(Ds("ds_map_find_value", {map, 1.000000001}), "first");  // within the precision
  ExpectReal(Ds("ds_map_exists", {map, 1}), 1);
  ExpectReal(Ds("ds_map_exists", {map, 0.5}), 0);
  ExpectReal(Ds("ds_map_find_value", {map, 0.5}), 0);
  // Replace changes only the first entry with key 1; key 7 is absent, so after one delete the size
  // is 2, not 3.
  Ds("ds_map_replace", {map, 1, S("replaced")});
  Ds("ds_map_replace", {map, 7, S("absent")});  // no entry: nothing
  ExpectString(Ds("ds_map_find_value", {map, 1}), "replaced");
  Ds("ds_map_delete", {map, 1});
  // Delete removes the first entry with the key, so "second" answers next.
  ExpectString(Ds("ds_map_find_value", {map, 1}), "second");
  Ds("ds_map_delete", {map, 7});
  ExpectReal(Ds("ds_map_size", {map}), 2);
  Ds("ds_map_clear", {map});
  ExpectReal(Ds("ds_map_empty", {map}), 1);
  ExpectReal(Ds("ds_map_find_first", {map}), 0);
  ExpectReal(Ds("ds_map_find_previous", {map, 1}), 0);
  Ds("ds_map_destroy", {map});
}

// Keys within the precision of each other keep the order they were added in, which need not be numeric: with
// precision 0.02, 0.995 and 0.99 go after 1.0. A search for 1.018 must still find 1.0, the first key that is
// not smaller, although the keys after it are smaller.
TEST_F(DsTest, SmallMapsFindTheFirstKeyNotSmallerInEntryOrder) {
  Ds("ds_set_precision", {0.02});
  const RValue map = MapOf({{1.0, S("a")}, {0.995, S("b")}, {0.99, S("c")}});
  ExpectReal(Ds("ds_map_find_first", {map}), 1.0);
  ExpectReal(Ds("ds_map_find_last", {map}), 0.99);
  ExpectString(Ds("ds_map_find_value", {map, 1.018}), "a");
  ExpectReal(Ds("ds_map_exists", {map, 1.018}), 1);
  ExpectReal(Ds("ds_map_find_previous", {map, 1.018}), 0);  // 1.0 is the first entry
  Ds("ds_map_destroy", {map});
}

// Many keys in scrambled order, with repeats and deletions, against an ordered reference.
TEST_F(DsTest, LargeMapAgreesWithAnOrderedReference) {
  const RValue map = Ds("ds_map_create", {});
  std::multimap<int, int> reference;
  for (int i = 0; i < 3000; ++i) {
    // 7919 and 1000 share no factor, so each block of 1000 steps hits every key once, and 3000
    // adds give each key three entries before deletions.
    const int key = (i * 7919) % 1000;
    Ds("ds_map_add", {map, N(key), N(i)});
    reference.emplace(key, i);
    // Every third step deletes one entry of key (i * 31) % 1000 from both, if that key has one.
    if (i % 3 == 0) {
      const int gone = (i * 31) % 1000;
      Ds("ds_map_delete", {map, N(gone)});
      if (auto it = reference.find(gone); it != reference.end()) reference.erase(it);
    }
  }
  ExpectReal(Ds("ds_map_size", {map}), static_cast<double>(reference.size()));
  // Walking with find_next visits each distinct key once, in order.
  RValue key = Ds("ds_map_find_first", {map});
  // upper_bound skips the remaining entries of a key, so each distinct key is checked once,
  // against its first entry in the reference.
  for (auto it = reference.begin(); it != reference.end(); it = reference.upper_bound(it->first)) {
    ExpectReal(key, it->first);
    ExpectReal(Ds("ds_map_find_value", {map, N(it->first)}), it->second);
    key = Ds("ds_map_find_next", {map, key});
  }
  // The copy holds the same entries in the same order.
  const RValue copy = Ds("ds_map_create", {});
  Ds("ds_map_copy", {copy, map});
  // Written forms hold every entry in order, so equal text means an identical copy.
  EXPECT_EQ(Ds("ds_map_write", {copy}).string, Ds("ds_map_write", {map}).string);
  Ds("ds_map_destroy", {map});
  Ds("ds_map_destroy", {copy});
}

TEST_F(DsTest, PriorityQueueFindsTheFirstExtremeAndFillsHolesFromTheEnd) {
  const RValue p = Ds("ds_priority_create", {});
  // b and d tie at the lowest priority 1, c and e at the highest 9; in each tie the entry added
  // first answers.
  const std::pair<RValue, double> entries[] = {{S("a"), 5}, {S("b"), 1}, {S("c"), 9}, {S("d"), 1}, {S("e"), 9}};
  for (const auto& [v, prio] : entries) Ds("ds_priority_add", {p, v, prio});
  ExpectString(Ds("ds_priority_find_min", {p}), "b");
  ExpectString(Ds("ds_priority_find_max", {p}), "c");
  ExpectReal(Ds("ds_priority_find_priority", {p, S("d")}), 1);
  ExpectReal(Ds("ds_priority_find_priority", {p, S("x")}), 0);
  // Removing b moves e into its place: the order is now a e c d, so the first 9 is e.
  ExpectString(Ds("ds_priority_delete_min", {p}), "b");
  ExpectString(Ds("ds_priority_find_max", {p}), "e");
  // a drops from 5 to -3, below d's 1, so it is the next minimum.
  Ds("ds_priority_change_priority", {p, S("a"), -3});
  ExpectString(Ds("ds_priority_delete_min", {p}), "a");
  Ds("ds_priority_delete_value", {p, S("e")});
  ExpectString(Ds("ds_priority_delete_max", {p}), "c");
  ExpectReal(Ds("ds_priority_size", {p}), 1);
  ExpectString(Ds("ds_priority_delete_max", {p}), "d");
  // Deleting from or searching an empty queue answers real 0.
  ExpectReal(Ds("ds_priority_delete_max", {p}), 0);
  ExpectReal(Ds("ds_priority_find_min", {p}), 0);
  ExpectReal(Ds("ds_priority_empty", {p}), 1);
  Ds("ds_priority_destroy", {p});
}

// The grid's cells as rows of text, each cell a number or a quoted string.
std::string GridRows(const RValue& grid) {
  // Rows are joined with |, y outer, so the text reads row by row; reals are truncated to
  // integers.
  std::string out;
  const int w = static_cast<int>(Ds("ds_grid_width", {grid}).real);
  const int h = static_cast<int>(Ds("ds_grid_height", {grid}).real);
  for (int y = 0; y < h; ++y) {
    if (y) out += "|";
    for (int x = 0; x < w; ++x) {
      const RValue v = Ds("ds_grid_get", {grid, N(x), N(y)});
      out += (x ? " " : "") + (v.IsString() ? "'" + v.string + "'" : std::to_string(static_cast<int>(v.real)));
    }
  }
  return out;
}

// A grid whose cell (x, y) holds y * 10 + x.
RValue NumberedGrid(int w, int h) {
  // For example cell (2, 1) holds 12.
  const RValue g = Ds("ds_grid_create", {N(w), N(h)});
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) Ds("ds_grid_set", {g, N(x), N(y), N(y * 10 + x)});
  return g;
}

TEST_F(DsTest, GridCellOperationsFollowTheKinds) {
  // Real with real sums and string with string joins; with mixed kinds, add stores the added value
  // and multiply leaves the cell as it was.
  const struct {
    std::string_view op;
    RValue cell, value;
    RValue expected;
  } cases[] = {
      {"ds_grid_add", 2, 3, 5},
      {"ds_grid_add", S("ab"), S("x"), S("abx")},
      {"ds_grid_add", S("abx"), 3, 3},
      {"ds_grid_add", 3, S("s"), S("s")},
      {"ds_grid_multiply", 2, 3, 6},
      {"ds_grid_multiply", S("ab"), 3, S("ab")},
      {"ds_grid_multiply", 2, S("ab"), 2},
      {"ds_grid_set", S("ab"), 4, 4},
  };
  const RValue g = Ds("ds_grid_create", {2, 2});
  for (const auto& c : cases) {
    Ds("ds_grid_set", {g, 1, 1, c.cell});
    Ds(c.op, {g, 1, 1, c.value});
    const RValue v = Ds("ds_grid_get", {g, 1, 1});
    EXPECT_EQ(v.kind, c.expected.kind) << c.op;
    if (v.IsReal()) EXPECT_EQ(v.real, c.expected.real) << c.op;
    else EXPECT_EQ(v.string, c.expected.string) << c.op;
  }
  // (2, 0) and (-1, 0) lie outside the 2 by 2 grid: writes there change nothing and the read
  // answers 0.
  Ds("ds_grid_set", {g, 2, 0, 9});  // outside: nothing
  Ds("ds_grid_add", {g, -1, 0, 9});
  ExpectReal(Ds("ds_grid_get", {g, 2, 0}), 0);
  EXPECT_EQ(GridRows(g), "0 0|0 4");
  Ds("ds_grid_destroy", {g});
}

TEST_F(DsTest, GridRegionsAreNormalisedAndClipped) {
  // On a 3 by 2 grid of zeros with value 1: corners come in either order; {-5, 1, 1, 9} clips to
  // columns 0..1 of row 1; a disk keeps cells no farther than the radius, so 1.5 at (0, 0) takes
  // (1, 1) at about 1.41, and radius 0 keeps just the centre.
  const struct {
    std::string_view op;
    std::vector<double> area;
    std::string expected;
  } cases[] = {
      {"ds_grid_set_region", {2, 1, 1, 0}, "0 1 1|0 1 1"},
      {"ds_grid_add_region", {-5, 1, 1, 9}, "0 0 0|1 1 0"},
      {"ds_grid_multiply_region", {0, 0, 9, 9}, "0 0 0|0 0 0"},
      {"ds_grid_set_region", {3, 0, 5, 1}, "0 0 0|0 0 0"},  // wholly outside
      {"ds_grid_set_disk", {1, 0, 1}, "1 1 1|0 1 0"},
      {"ds_grid_add_disk", {0, 0, 1.5}, "1 1 0|1 1 0"},
      {"ds_grid_set_disk", {1, 1, 0.4}, "0 0 0|0 1 0"},
      {"ds_grid_set_disk", {1.4, 0.6, 0}, "0 0 0|0 1 0"},  // the centre is rounded to a cell
  };
  for (const auto& c : cases) {
    const RValue g = Ds("ds_grid_create", {3, 2});
    std::vector<RValue> args{g};
    for (double v : c.area) args.emplace_back(v);
    args.emplace_back(1);
    // Disks take five arguments and rectangles six, and Ds checks the count, so the call is built
    // from the vector's size.
    if (args.size() == 6) Ds(c.op, {args[0], args[1], args[2], args[3], args[4], args[5]});
    else Ds(c.op, {args[0], args[1], args[2], args[3], args[4]});
    EXPECT_EQ(GridRows(g), c.expected) << c.op;
    Ds("ds_grid_destroy", {g});
  }
}

TEST_F(DsTest, GridStatisticsSkipStringCells) {
  const RValue g = NumberedGrid(3, 3);  // 0 1 2 | 10 11 12 | 20 21 22
  Ds("ds_grid_set", {g, 0, 0, S("s")});
  Ds("ds_grid_set", {g, 1, 0, S("t")});
  // The whole-grid sum skips both strings, giving 98; the radius-1 disk at (1, 1) sums (0,1),
  // (1,1), (2,1) and (1,2) to 54; regions holding only strings give -100000000 for max, 100000000
  // for min and 0 for mean.
  const struct {
    std::string_view fn;
    std::vector<RValue> args;
    double expected;
  } cases[] = {
      {"ds_grid_get_sum", {g, 0, 0, 2, 2}, 2 + 10 + 11 + 12 + 20 + 21 + 22},
      {"ds_grid_get_max", {g, 2, 2, 0, 1}, 22},
      {"ds_grid_get_min", {g, 0, 0, 2, 1}, 2},
      {"ds_grid_get_mean", {g, 0, 1, 1, 1}, 10.5},
      {"ds_grid_get_max", {g, 0, 0, 1, 0}, -100000000},  // only strings
      {"ds_grid_get_min", {g, 0, 0, 1, 0}, 100000000},
      {"ds_grid_get_mean", {g, 0, 0, 1, 0}, 0},
      {"ds_grid_get_sum", {g, 5, 5, 6, 6}, 0},
      {"ds_grid_get_disk_sum", {g, 1, 1, 1}, 10 + 11 + 12 + 21},  // (1, 0) holds a string
      {"ds_grid_get_disk_max", {g, 0, 0, 1}, 10},
      {"ds_grid_get_disk_min", {g, 2, 2, 1.5}, 11},
      {"ds_grid_get_disk_mean", {g, 2, 2, 0}, 22},
  };
  for (const auto& c : cases) ExpectReal(Ds(c.fn, c.args), c.expected, c.fn);
  Ds("ds_grid_destroy", {g});
}

TEST_F(DsTest, GridValueSearchScansColumnsFirst) {
  const RValue g = Ds("ds_grid_create", {4, 4});
  // 7.000000001 matches 7 within the precision, and column 1 is scanned before column 2, so the
  // first match is (1, 3).
  Ds("ds_grid_set", {g, 2, 1, 7});
  Ds("ds_grid_set", {g, 1, 3, 7.000000001});
  Ds("ds_grid_set", {g, 3, 0, S("7")});
  // Corners {3, 2, 2, 0} cover columns 2..3 and rows 0..2, so only (2, 1) is found; with no match
  // value_x answers 0; "7" matches only the string cell.
  const struct {
    std::string_view fn;
    std::vector<RValue> args;
    double expected;
  } cases[] = {
      {"ds_grid_value_exists", {g, 0, 0, 3, 3, 7}, 1},
      {"ds_grid_value_x", {g, 0, 0, 3, 3, 7}, 1},  // column 1 comes before column 2
      {"ds_grid_value_y", {g, 0, 0, 3, 3, 7}, 3},
      {"ds_grid_value_x", {g, 3, 2, 2, 0, 7}, 2},
      {"ds_grid_value_exists", {g, 0, 0, 3, 3, 8}, 0},
      {"ds_grid_value_x", {g, 0, 0, 3, 3, 8}, 0},
      {"ds_grid_value_y", {g, 0, 0, 3, 3, S("7")}, 0},
      {"ds_grid_value_x", {g, 0, 0, 3, 3, S("7")}, 3},
      {"ds_grid_value_disk_exists", {g, 3, 3, 1, 7}, 0},
      {"ds_grid_value_disk_exists", {g, 3, 2, 1.5, 7}, 1},
      {"ds_grid_value_disk_x", {g, 3, 2, 1.5, 7}, 2},
      {"ds_grid_value_disk_y", {g, 0, 3, 1, 7}, 3},
  };
  for (const auto& c : cases) ExpectReal(Ds(c.fn, c.args), c.expected, c.fn);
  Ds("ds_grid_destroy", {g});
}

TEST_F(DsTest, GridResizeKeepsTheOverlapAndCopyTakesTheSourceSize) {
  const RValue g = NumberedGrid(3, 2);
  // Shrinking to 2 columns drops column 2, and the new third row is zeros.
  Ds("ds_grid_resize", {g, 2, 3});
  EXPECT_EQ(GridRows(g), "0 1|10 11|0 0");
  const RValue copy = Ds("ds_grid_create", {1, 1});
  // The 1 by 1 destination takes the 2 by 3 size of the source.
  Ds("ds_grid_copy", {copy, g});
  EXPECT_EQ(GridRows(copy), "0 1|10 11|0 0");
  Ds("ds_grid_clear", {copy, S("x")});
  EXPECT_EQ(GridRows(copy), "'x' 'x'|'x' 'x'|'x' 'x'");
  EXPECT_EQ(GridRows(g), "0 1|10 11|0 0");
  Ds("ds_grid_destroy", {g});
  Ds("ds_grid_destroy", {copy});
}

TEST_F(DsTest, GridSizesAreBounded) {
  // A negative width becomes 0 while the height stays 2, and statistics over the empty grid answer
  // without a message.
  const RValue empty = Ds("ds_grid_create", {-3, 2});
  ExpectReal(Ds("ds_grid_width", {empty}), 0);
  ExpectReal(Ds("ds_grid_height", {empty}), 2);
  ExpectReal(Ds("ds_grid_get_max", {empty, 0, 0, 5, 5}), -100000000);
  EXPECT_TRUE(messages_.empty());
  // 100000 by 100000 is 10^10 cells; creation answers -1 and shows the size message once.
  ExpectReal(Ds("ds_grid_create", {100000, 100000}), -1);
  EXPECT_EQ(messages_, std::vector<std::string>{"Grid size is too large."});
  Ds("ds_grid_resize", {empty, 1e12, 1});
  ExpectReal(Ds("ds_grid_width", {empty}), 0);
  Ds("ds_grid_destroy", {empty});
}

// Copies between grids and within one grid: cells as text after ds_grid_*_grid_region.
TEST_F(DsTest, GridRegionCopiesCutToTheDestinationAndNeverSmear) {
  // Copying 7..5 to -1 normalises to 5..7 and drops the cell landing at -1; a copy at (8, 1) keeps
  // the two columns and one row that fit; a source past the edge is clipped to 18 and 19.
  const struct {
    std::string_view what;
    std::string_view op;
    bool sameGrid;
    std::vector<double> region;  // x1, y1, x2, y2, xpos, ypos
    std::string expected;
  } cases[] = {
      {"cells 5..7 to 3", "ds_grid_set_grid_region", false, {5, 0, 7, 0, 3, 0},
       "0 0 0 5 6 7 0 0 0 0|0 0 0 0 0 0 0 0 0 0"},
      {"cells 5..7 to -1", "ds_grid_set_grid_region", false, {7, 0, 5, 0, -1, 0},
       "6 7 0 0 0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 0"},
      {"cut at the right edge", "ds_grid_set_grid_region", false, {0, 0, 3, 1, 8, 1},
       "0 0 0 0 0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 1"},
      {"too far left", "ds_grid_set_grid_region", false, {0, 0, 1, 1, -2, 0},
       "0 0 0 0 0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 0"},
      {"source clipped", "ds_grid_set_grid_region", false, {8, 1, 20, 5, 0, 0},
       "18 19 0 0 0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 0"},
      {"shift right within", "ds_grid_set_grid_region", true, {0, 0, 2, 0, 1, 0},
       "0 0 1 2 4 5 6 7 8 9|10 11 12 13 14 15 16 17 18 19"},
      {"shift left within", "ds_grid_set_grid_region", true, {1, 0, 9, 0, 0, 0},
       "1 2 3 4 5 6 7 8 9 9|10 11 12 13 14 15 16 17 18 19"},
      {"shift down within", "ds_grid_set_grid_region", true, {0, 0, 9, 1, 0, 1},
       "0 1 2 3 4 5 6 7 8 9|0 1 2 3 4 5 6 7 8 9"},
      {"shift up and right within", "ds_grid_set_grid_region", true, {0, 1, 8, 1, 1, 0},
       "0 10 11 12 13 14 15 16 17 18|10 11 12 13 14 15 16 17 18 19"},
      {"add within", "ds_grid_add_grid_region", true, {0, 0, 2, 0, 1, 0},
       "0 1 3 5 4 5 6 7 8 9|10 11 12 13 14 15 16 17 18 19"},
      {"multiply within", "ds_grid_multiply_grid_region", true, {0, 1, 1, 1, 8, 1},
       "0 1 2 3 4 5 6 7 8 9|10 11 12 13 14 15 16 17 180 209"},
  };
  for (const auto& c : cases) {
    const RValue dest = c.sameGrid ? NumberedGrid(10, 2) : Ds("ds_grid_create", {10, 2});
    const RValue source = c.sameGrid ? dest : NumberedGrid(10, 2);
    const double* r = c.region.data();
    // Copies within a grid read the region as it was before any write: shifting cells 0..2 right
    // gives 0 0 1 2, not 0 0 0 0, and adding gives 1, 3, 5; multiplying 10 and 11 into 18 and 19
    // gives 180 and 209.
    Ds(c.op, {dest, source, r[0], r[1], r[2], r[3], r[4], r[5]});
    EXPECT_EQ(GridRows(dest), c.expected) << c.what;
    Ds("ds_grid_destroy", {dest});
    // When source and dest are the same grid it is destroyed once.
    if (!c.sameGrid) Ds("ds_grid_destroy", {source});
  }
}

}  // namespace
