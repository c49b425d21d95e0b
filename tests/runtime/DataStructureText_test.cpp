/*
 * Checks the hexadecimal text form that each container kind writes and reads. Form builds expected
 * forms with the same CStream writes, so a case reads as header integers and value records rather
 * than raw hex. Filled gives every kind some content of its own, so a refused read shows up as an
 * unchanged written form. The tests compare written forms byte for byte, read forms back in upper
 * and lower case, and feed damaged, cut and altered forms to every read function, expecting the
 * container to keep what it held and no message to be shown.
 */
#include <cctype>
#include <functional>

#include "DataStructureTestSupport.h"

namespace {

using DsText = DataStructureTest;

// Builds the bytes of a text form piece by piece.
class Form {
 public:
  Form& I(int32_t v) {
    s_.WriteInteger(v);
    return *this;
  }
  Form& Val(double v) {  // a real value record: kind 0, the real, an empty string
    s_.WriteInteger(0);
    s_.WriteReal(v);
    s_.WriteString("");
    return *this;
  }
  Form& Val(std::string_view v) {  // a string value record: kind 1, real 0, the string
    s_.WriteInteger(1);
    s_.WriteReal(0);
    s_.WriteString(v);
    return *this;
  }
  Form& Zeros(int n) {
    for (int i = 0; i < n; ++i) Val(0);
    return *this;
  }
  // Writes integers and a real but no string, so a case can spell out a record with an unknown
  // kind or a string length of its own choosing.
  Form& Raw(std::initializer_list<int32_t> ints, double real) {
    for (int32_t v : ints) s_.WriteInteger(v);
    s_.WriteReal(real);
    return *this;
  }
  std::string Hex() const { return s_.SaveToHex(); }

 private:
  CStream s_;
};

// Creates a container of a kind with some content of its own.
RValue Filled(std::string_view kind) {
  // The grid is 2 by 1 with "kept" in cell (1, 0); the map and priority queue get "kept" with 1 as
  // value or priority, the others one "kept" entry, so a read never starts from an empty
  // container.
  const std::string k(kind);
  if (k == "grid") {
    const RValue g = Ds("ds_grid_create", {2, 1});
    Ds("ds_grid_set", {g, 1, 0, S("kept")});
    return g;
  }
  const RValue id = Ds("ds_" + k + "_create", {});
  if (k == "stack") Ds("ds_stack_push", {id, S("kept")});
  if (k == "queue") Ds("ds_queue_enqueue", {id, S("kept")});
  if (k == "list") Ds("ds_list_add", {id, S("kept")});
  if (k == "map") Ds("ds_map_add", {id, S("kept"), 1});
  if (k == "priority") Ds("ds_priority_add", {id, S("kept"), 1});
  return id;
}

std::string WriteOf(std::string_view kind, const RValue& id) { return Ds("ds_" + std::string(kind) + "_write", {id}).string; }

TEST_F(DsText, WrittenFormsAreByteExact) {
  const struct {
    std::string_view kind;
    std::function<void(const RValue&)> fill;
    std::string expected;
  } cases[] = {
      {"stack",
       [](const RValue& id) {
         // The stack's expected form is raw hex in the layout Form writes: integers four bytes
         // with the lowest first, reals eight bytes, a string as its length then its bytes, so the
         // real 1 carries length 0 and "ab" length 2.
         Ds("ds_stack_push", {id, 1});
         Ds("ds_stack_push", {id, S("ab")});
       },
       "65000000" "02000000" "00000000" "000000000000F03F" "00000000" "01000000" "0000000000000000" "02000000" "6162"},
      {"queue",  // the dead slot before head and the spare ones after tail hold the zero value
       [](const RValue& id) {
         // Two enqueues and one dequeue give tail 2, head 1 and 16 slots; the dequeued slot is
         // written as the zero value, not as 1.
         Ds("ds_queue_enqueue", {id, 1});
         Ds("ds_queue_enqueue", {id, S("x")});
         Ds("ds_queue_dequeue", {id});
       },
       Form().I(201).I(2).I(1).I(16).Val(0).Val("x").Zeros(14).Hex()},
      {"list", [](const RValue& id) { Ds("ds_list_add", {id, 2.5}); }, Form().I(301).I(1).Val(2.5).Hex()},
      {"map",  // keys in order, then the values in the same order
       [](const RValue& id) {
         // Key 3 comes before "k" because reals sort before strings, and the values follow in the
         // order of their keys.
         Ds("ds_map_add", {id, S("k"), 1});
         Ds("ds_map_add", {id, 3, S("v")});
       },
       Form().I(401).I(2).Val(3).Val("k").Val("v").Val(1).Hex()},
      {"priority",  // priorities, then values, in the order added
       [](const RValue& id) {
         Ds("ds_priority_add", {id, S("a"), 2});
         Ds("ds_priority_add", {id, 5, 1});
       },
       Form().I(501).I(2).Val(2).Val(1).Val("a").Val(5).Hex()},
  };
  for (const auto& c : cases) {
    const RValue id = Ds("ds_" + std::string(c.kind) + "_create", {});
    c.fill(id);
    EXPECT_EQ(WriteOf(c.kind, id), c.expected) << c.kind;
    Ds("ds_" + std::string(c.kind) + "_destroy", {id});
  }
  // A grid is written column by column.
  const RValue g = Ds("ds_grid_create", {2, 2});
  Ds("ds_grid_set", {g, 1, 0, S("s")});
  Ds("ds_grid_set", {g, 0, 1, 4});
  // Cells go out column by column: (0,0) = 0, (0,1) = 4, (1,0) = "s", (1,1) = 0.
  EXPECT_EQ(WriteOf("grid", g), Form().I(601).I(2).I(2).Val(0).Val(4).Val("s").Val(0).Hex());
  Ds("ds_grid_destroy", {g});
}

TEST_F(DsText, TheUnusedHalfOfAValueIsNeverWritten) {
  // Each value carries a stale other half, a string on the real and 42 on the string, yet the form
  // holds an empty string and a real 0, exactly as Val writes them.
  RValue real(3.0);
  real.string = "left over";
  RValue text(std::string("t"));
  text.real = 42;
  const RValue s = Ds("ds_stack_create", {});
  Ds("ds_stack_push", {s, real});
  Ds("ds_stack_push", {s, text});
  EXPECT_EQ(WriteOf("stack", s), Form().I(101).I(2).Val(3).Val("t").Hex());
  Ds("ds_stack_destroy", {s});
}

TEST_F(DsText, FormsReadBackByteForByte) {
  const struct {
    std::string_view kind;
    std::function<void(const RValue&)> fill;
  } cases[] = {
      {"stack", [](const RValue& id) {
         // The empty string, a string with an embedded zero byte and -0.0 must survive; -0.0 is
         // compared through its written bytes, so its sign counts.
         for (RValue v : {RValue(1.5), S(""), S(std::string("a\0b", 3)), RValue(-0.0)}) Ds("ds_stack_push", {id, v});
       }},
      {"queue", [](const RValue& id) {
         // Head ends at 5, below the compaction threshold of 16, so the form keeps five dead slots
         // before head.
         for (int i = 0; i < 20; ++i) Ds("ds_queue_enqueue", {id, N(i)});
         for (int i = 0; i < 5; ++i) Ds("ds_queue_dequeue", {id});
       }},
      {"list", [](const RValue& id) {
         for (RValue v : {RValue(1e300), S("\xff"), RValue(7)}) Ds("ds_list_add", {id, v});
       }},
      {"map", [](const RValue& id) {
         // 300 adds over 97 distinct keys: keys 0 to 8 get four entries and the rest three, so the
         // form carries repeated keys.
         for (int i = 0; i < 300; ++i) Ds("ds_map_add", {id, N(i % 97), S(std::to_string(i))});
       }},
      {"priority", [](const RValue& id) {
         for (int i = 0; i < 10; ++i) Ds("ds_priority_add", {id, N(i), N(i % 3)});
       }},
      {"grid", [](const RValue& id) {
         Ds("ds_grid_resize", {id, 3, 4});
         Ds("ds_grid_set_region", {id, 0, 1, 2, 2, S("r")});
       }},
  };
  for (const auto& c : cases) {
    // Both containers start with Filled content, so the read must replace the destination's
    // content rather than merge with it.
    const RValue from = Filled(c.kind);
    const RValue to = Filled(c.kind);
    c.fill(from);
    const std::string text = WriteOf(c.kind, from);
    Ds("ds_" + std::string(c.kind) + "_read", {to, S(text)});
    EXPECT_EQ(WriteOf(c.kind, to), text) << c.kind;
    // The written form uses upper-case digits; the lower-case copy must read into the same
    // container.
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Ds("ds_" + std::string(c.kind) + "_read", {to, S(lower)});
    EXPECT_EQ(WriteOf(c.kind, to), text) << c.kind << " in lower case";
    Ds("ds_" + std::string(c.kind) + "_destroy", {from});
    Ds("ds_" + std::string(c.kind) + "_destroy", {to});
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DsText, ContainersReadFromTextWorkLikeTheOriginals) {
  const RValue map = Ds("ds_map_create", {});
  // Keys 1, 2 and "z" with values "one", "two" and 9; adding 1.5 afterwards shows the map read
  // from text keeps its ordering.
  Ds("ds_map_read", {map, S(Form().I(401).I(3).Val(1).Val(2).Val("z").Val("one").Val("two").Val(9).Hex())});
  ExpectString(Ds("ds_map_find_value", {map, 2}), "two");
  ExpectReal(Ds("ds_map_find_value", {map, S("z")}), 9);
  Ds("ds_map_add", {map, 1.5, S("between")});
  ExpectReal(Ds("ds_map_find_next", {map, 1}), 1.5);

  const RValue queue = Ds("ds_queue_create", {});
  // Tail 2, head 1, capacity 2: "dead" lies before head, so the size is 1 and the first dequeue
  // gives "live".
  Ds("ds_queue_read", {queue, S(Form().I(201).I(2).I(1).I(2).Val("dead").Val("live").Hex())});
  ExpectReal(Ds("ds_queue_size", {queue}), 1);
  ExpectString(Ds("ds_queue_dequeue", {queue}), "live");
  Ds("ds_queue_enqueue", {queue, 3});  // grows past the capacity that was read
  ExpectReal(Ds("ds_queue_head", {queue}), 3);

  const RValue grid = Ds("ds_grid_create", {1, 1});
  // A 2 by 1 form read into a 1 by 1 grid takes the form's size.
  Ds("ds_grid_read", {grid, S(Form().I(601).I(2).I(1).Val(5).Val("b").Hex())});
  ExpectReal(Ds("ds_grid_width", {grid}), 2);
  ExpectString(Ds("ds_grid_get", {grid, 1, 0}), "b");
  Ds("ds_map_destroy", {map});
  Ds("ds_queue_destroy", {queue});
  Ds("ds_grid_destroy", {grid});
}

// Every damaged, truncated or impossible form is refused, and the container keeps what it held.
TEST_F(DsText, DamagedFormsChangeNothing) {
  const std::string stack = Form().I(101).I(1).Val("x").Hex();
  // "not hexadecimal" puts G into the count's first digit pair; "unknown value kind" writes kind
  // 2; "string past the end" claims 1000 bytes with four present; the queue cases break 0 ≤ head ≤
  // tail ≤ capacity or give fewer slots than capacity; 65536 by 65536 is 2^32 cells, beyond 32
  // bits, with one record present.
  const struct {
    std::string_view what;
    std::string_view kind;
    std::string text;
  } cases[] = {
      {"empty text", "stack", ""},
      {"one character", "stack", "6"},
      {"format only", "stack", Form().I(101).Hex()},
      {"another kind's form", "list", stack},
      {"not hexadecimal", "stack", stack.substr(0, 8) + "G1" + stack.substr(10)},
      {"one byte short", "stack", stack.substr(0, stack.size() - 2)},
      {"unpaired last digit", "stack", stack.substr(0, stack.size() - 1)},
      {"count beyond the data", "stack", Form().I(101).I(2).Val(1).Hex()},
      {"negative count", "list", Form().I(301).I(-1).Hex()},
      {"huge count", "list", Form().I(301).I(0x7fffffff).Val(1).Hex()},
      {"unknown value kind", "list", Form().I(301).I(1).Raw({2}, 0).I(0).Hex()},
      {"string past the end", "list", Form().I(301).I(1).Raw({1}, 0).I(1000).I(0x41414141).Hex()},
      {"head after tail", "queue", Form().I(201).I(1).I(2).I(2).Zeros(2).Hex()},
      {"tail after capacity", "queue", Form().I(201).I(3).I(0).I(2).Zeros(2).Hex()},
      {"negative head", "queue", Form().I(201).I(1).I(-1).I(2).Zeros(2).Hex()},
      {"slots beyond the data", "queue", Form().I(201).I(0).I(0).I(16).Zeros(15).Hex()},
      {"values missing", "map", Form().I(401).I(2).Val(1).Val(2).Val(3).Hex()},
      {"half the records", "map", Form().I(401).I(1).Val(1).Hex()},
      {"values missing", "priority", Form().I(501).I(3).Zeros(5).Hex()},
      {"negative width", "grid", Form().I(601).I(-1).I(1).Val(0).Hex()},
      {"negative height", "grid", Form().I(601).I(1).I(-1).Val(0).Hex()},
      {"cells beyond the data", "grid", Form().I(601).I(2).I(2).Zeros(3).Hex()},
      {"enormous size", "grid", Form().I(601).I(65536).I(65536).Zeros(1).Hex()},
      {"largest size", "grid", Form().I(601).I(0x7fffffff).I(0x7fffffff).Hex()},
  };
  for (const auto& c : cases) {
    const RValue id = Filled(c.kind);
    // Comparing written forms before and after covers every cell, slot and entry at once.
    const std::string before = WriteOf(c.kind, id);
    Ds("ds_" + std::string(c.kind) + "_read", {id, S(c.text)});
    EXPECT_EQ(WriteOf(c.kind, id), before) << c.kind << ": " << c.what;
    Ds("ds_" + std::string(c.kind) + "_destroy", {id});
  }
  // Refused reads show no message.
  EXPECT_TRUE(messages_.empty());
}

// Every kind's form cut short at any byte is refused; a form with any one digit changed either reads into a
// container that writes itself again or is refused. Run under the sanitizers, this walks every read path.
TEST_F(DsText, CutOrAlteredFormsNeverBreakAContainer) {
  // One valid form per kind, each different from its kind's Filled content, so an accepted read
  // changes the written form.
  const std::pair<std::string_view, std::string> forms[] = {
      {"stack", Form().I(101).I(2).Val(1).Val("ab").Hex()},
      {"queue", Form().I(201).I(2).I(1).I(3).Val(0).Val("x").Val(0).Hex()},
      {"list", Form().I(301).I(1).Val("abc").Hex()},
      {"map", Form().I(401).I(2).Val(1).Val("k").Val("v").Val(2).Hex()},
      {"priority", Form().I(501).I(1).Val(3).Val("p").Hex()},
      {"grid", Form().I(601).I(1).I(2).Val("c").Val(4).Hex()},
  };
  for (const auto& [kind, form] : forms) {
    const RValue id = Filled(kind);
    const std::string before = WriteOf(kind, id);
    const std::string read = "ds_" + std::string(kind) + "_read";
    // Cuts at every whole byte from empty to one byte short; the full form is never read here.
    // ASSERT ends the test at the first cut that changes the container.
    for (size_t cut = 0; cut + 2 <= form.size(); cut += 2) {
      Ds(read, {id, S(form.substr(0, cut))});
      ASSERT_EQ(WriteOf(kind, id), before) << kind << " cut to " << cut / 2 << " bytes";
    }
    for (size_t at = 0; at < form.size(); ++at) {
      // Some of these digits equal the one already there, so the unaltered form is read as well.
      for (char digit : {'0', '1', '7', '8', 'F'}) {
        std::string altered = form;
        altered[at] = digit;
        Ds(read, {id, S(altered)});
        const std::string after = WriteOf(kind, id);
        if (after != before) {
          Ds(read, {id, S(after)});  // what was accepted reads back to the same form
          EXPECT_EQ(WriteOf(kind, id), after) << kind << " digit " << at;
          // Restoring the Filled content keeps before equal to the container's form, so the next
          // refused read still shows as no change.
          Ds(read, {id, S(before)});
        }
      }
    }
    Ds("ds_" + std::string(kind) + "_destroy", {id});
  }
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
