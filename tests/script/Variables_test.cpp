#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Instance_Class.h"
#include "runtime/Run_Script_Host.h"
#include "script/Code_Main.h"
#include "script/Variable_Class.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "base/Support_Stream.h"

namespace {

constexpr int kA = kUserVariableIdBase;
constexpr int kB = kUserVariableIdBase + 1;

double ReadReal(const CVariableList& list, int id, int index) {
  RValue value(std::string("unset"));
  EXPECT_TRUE(list.GetValue(id, index, value)) << id << "[" << index << "]";
  return value.real;
}

TEST(VariableList, CombinedIndexAndGrowth) {
  CVariableList list;
  list.SetValue(kA, 0, RValue(1.0));
  list.SetValue(kA, 0, RValue(2.0));
  EXPECT_EQ(ReadReal(list, kA, 0), 2.0);
  list.SetValue(kA, 5, RValue(1.0));
  EXPECT_EQ(ReadReal(list, kA, 3), 0.0);  // the row grew with zero values
  RValue value;
  EXPECT_FALSE(list.GetValue(kA, 6, value));
  EXPECT_FALSE(list.GetValue(kA, kArrayDimension, value));  // row 1 does not exist
  list.SetValue(kB, 2 * kArrayDimension + 3, RValue(7.0));
  EXPECT_FALSE(list.GetValue(kB, kArrayDimension, value));  // row 1 exists but is empty
  EXPECT_EQ(ReadReal(list, kB, 2 * kArrayDimension + 2), 0.0);
  EXPECT_EQ(ReadReal(list, kB, 0), 0.0);  // set only as an array: the plain value is the zero value
  EXPECT_EQ(list.Count(), 2);
}

TEST(VariableList, DeclareFindAndCopy) {
  CVariableList list;
  list.Declare(kA);
  list.Declare(kA);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(ReadReal(list, kA, 0), 0.0);
  EXPECT_EQ(list.Find(kB), -1);
  list.SetValue(kB, 3, RValue(std::string("s")));
  CVariableList copy;
  copy.Assign(list);
  list.SetValue(kB, 3, RValue(1.0));
  RValue value;
  ASSERT_TRUE(copy.GetValue(kB, 3, value));
  EXPECT_EQ(value.string, "s");  // a deep copy
  int hint = 99;
  EXPECT_EQ(list.FindCached(kB, hint), &list.At(1));
  EXPECT_EQ(hint, 1);
}

// A long list is looked up through its index: every variable is found where it is while variables are
// appended, copied, cleared and loaded, and an id a damaged record lists twice finds its last entry, as the
// search of a short list does.
TEST(VariableList, LongListsFindEveryVariableThroughTheirIndex) {
  CVariableList list;
  auto expectAllFound = [](const CVariableList& l, int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(l.Find(kA + 3 * i), i) << i;
    EXPECT_EQ(l.Find(kA + 1), -1);
  };
  for (int i = 0; i < 40; ++i) list.SetValue(kA + 3 * i, 0, RValue(double(i)));
  expectAllFound(list, 40);
  for (int i = 40; i < 100; ++i) list.Declare(kA + 3 * i);
  expectAllFound(list, 100);
  CVariableList copy;
  copy.Assign(list);
  copy.SetValue(kB + 1000, 0, RValue(1.0));
  expectAllFound(copy, 100);
  EXPECT_EQ(copy.Find(kB + 1000), 100);
  EXPECT_EQ(list.Find(kB + 1000), -1);

  CStream stream;
  list.SaveToStream(stream);
  const size_t firstRecord = 8;
  CStream twice;
  twice.WriteBytes(stream.Memory(), stream.Size());
  // The record again, its count one higher, with the first variable's record appended once more.
  const size_t variableRecord = 4 + 16 + 4;  // id, a real value record, no rows
  twice.WriteBytes(stream.Memory() + firstRecord, variableRecord);
  twice.SetPosition(4);
  twice.WriteInteger(101);
  twice.SetPosition(0);
  CVariableList loaded;
  ASSERT_TRUE(loaded.LoadFromStream(twice));
  EXPECT_EQ(loaded.Find(kA), 100);
  EXPECT_EQ(loaded.Find(kA + 3), 1);
  loaded.Clear();
  EXPECT_EQ(loaded.Find(kA + 3), -1);
}

TEST(VariableList, UnsetVariablesReadAsZeroWhenAsked) {
  CVariableList list;
  RValue value(std::string("x"));
  EXPECT_FALSE(list.GetValue(kA, 0, value));
  GameSettings().UninitializedAsZero = true;
  EXPECT_TRUE(list.GetValue(kA, 4, value));
  GameSettings().UninitializedAsZero = false;
  EXPECT_TRUE(value.IsReal());
  EXPECT_EQ(value.real, 0.0);
}

CVariableList SampleList() {
  CVariableList list;
  list.SetValue(kA, 0, RValue(1.5));
  list.SetValue(kA, 2 * kArrayDimension + 1, RValue(std::string("cell")));
  list.SetValue(kB, 0, RValue(std::string("text")));
  return list;
}

TEST(VariableList, SavedRecordRoundTripsByteForByte) {
  CStream stream;
  SampleList().SaveToStream(stream);
  // Version, count; then kA: id, value, 3 rows (0, 0 and 2 elements); then kB with no rows.
  EXPECT_EQ(stream.Size(), 4u + 4 + (4 + 16 + 4 + 4 + 4 + 4 + 2 * 16 + 4) + (4 + 20 + 4));
  stream.SetPosition(0);
  CVariableList loaded;
  ASSERT_TRUE(loaded.LoadFromStream(stream));
  EXPECT_EQ(stream.Remaining(), 0u);
  CStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), stream.Bytes());
  RValue value;
  ASSERT_TRUE(loaded.GetValue(kA, 2 * kArrayDimension + 1, value));
  EXPECT_EQ(value.string, "cell");
}

// A value keeps the buffer of the other kind after a change of kind; the record never shows it, so equal
// values always give equal records.
TEST(VariableList, ValueRecordWritesTheUnusedHalfEmpty) {
  RValue wasString(std::string("stale"));
  wasString.SetReal(2);
  RValue wasReal(7.5);
  wasReal = RValue(std::string("s"));
  wasReal.real = 7.5;
  for (const auto& [value, expected] : {std::pair{wasString, RValue(2.0)}, std::pair{wasReal, RValue(std::string("s"))}}) {
    CStream written, clean;
    WriteValueRecord(written, value);
    clean.WriteInteger(static_cast<int32_t>(expected.kind));
    clean.WriteReal(expected.real);
    clean.WriteString(expected.string);
    EXPECT_EQ(written.Bytes(), clean.Bytes());
  }
}

TEST(VariableList, DamagedRecordsAreRefusedWithoutChange) {
  CStream good;
  SampleList().SaveToStream(good);
  const std::vector<uint8_t> bytes = good.Bytes();

  auto expectRefused = [](std::vector<uint8_t> data, const char* what) {
    CVariableList list;
    list.SetValue(kB, 0, RValue(9.0));
    CStream stream(std::move(data));
    EXPECT_FALSE(list.LoadFromStream(stream)) << what;
    EXPECT_EQ(list.Count(), 1) << what;
    EXPECT_EQ(ReadReal(list, kB, 0), 9.0) << what;
  };
  for (size_t cut : {size_t{6}, size_t{12}, bytes.size() - 1})
    expectRefused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), "truncated");
  auto patched = [&](size_t offset, int32_t v) {
    std::vector<uint8_t> data = bytes;
    for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return data;
  };
  expectRefused(patched(4, 0x7fffffff), "huge count");
  expectRefused(patched(4, -1), "negative count");
  expectRefused(patched(12, 7), "unknown value kind");
  expectRefused(patched(28, 40000), "too many rows");

  // Another version empties the list and reads nothing more.
  CVariableList list = SampleList();
  CStream stream(patched(0, 441));
  EXPECT_FALSE(list.LoadFromStream(stream));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(stream.Position(), 4u);
}

class GlobalState : public ::testing::Test {
 protected:
  void SetUp() override { ResetGlobalVariables(); }
  void TearDown() override { ResetGlobalVariables(); }
};

TEST_F(GlobalState, GlobalVarMarks) {
  EXPECT_FALSE(IsGlobalVar(kA));
  DeclareGlobalVar(kA);
  EXPECT_TRUE(IsGlobalVar(kA));
  EXPECT_EQ(GlobalVariables().Count(), 1);
  DeclareGlobalVar(5);  // built-in ids are ignored
  EXPECT_FALSE(IsGlobalVar(5));
  int far = kUserVariableIdBase + 20000;  // beyond the first 10000 marks: the marks grow
  DeclareGlobalVar(far);
  EXPECT_TRUE(IsGlobalVar(far));
  EXPECT_FALSE(IsGlobalVar(far + 1));
  EXPECT_FALSE(IsGlobalVar(far + 5000));
  ResetGlobalVariables();
  EXPECT_FALSE(IsGlobalVar(kA));
  EXPECT_EQ(GlobalVariables().Count(), 0);
}

TEST_F(GlobalState, SavedStateRoundTripsAndDamageChangesNothing) {
  DeclareGlobalVar(kA);
  SetGlobalVariable(kB, 3, RValue(std::string("g")));
  CStream stream;
  SaveGlobalVariables(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();
  // The marks are 10000 Booleans of 4 bytes; kB holds one row of 4 elements, the last the string "g".
  EXPECT_EQ(bytes.size(), 4 + 4 + 4 + (4 + 16 + 4) + (4 + 16 + 4 + 4 + 4 * 16 + 1) + 4 + 4 * 10000u);

  ResetGlobalVariables();
  CStream reread(bytes);
  ASSERT_TRUE(LoadGlobalVariables(reread));
  EXPECT_TRUE(IsGlobalVar(kA));
  CStream again;
  SaveGlobalVariables(again);
  EXPECT_EQ(again.Bytes(), bytes);

  for (size_t cut : {size_t{2}, size_t{30}, bytes.size() - 1}) {
    CStream damaged(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    ResetGlobalVariables();
    SetGlobalVariable(kA, 0, RValue(1.0));
    EXPECT_FALSE(LoadGlobalVariables(damaged)) << cut;
    EXPECT_FALSE(IsGlobalVar(kA)) << cut;
    RValue value;
    EXPECT_TRUE(GetGlobalVariable(kA, 0, value)) << cut;
  }
}

// Instances of objects 0, 1 (a child of 0) and 2, reached through owner codes.
class OwnerAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScriptHost(std::make_unique<CRunScriptHost>());
    SetParentLookup([](int32_t object) { return object == 1 ? 0 : -1; });
    SetCurrentInstances(&room);
    for (int object : {0, 1, 2}) room.AddInstance(object);
  }
  void TearDown() override {
    SetCurrentInstances(nullptr);
    SetParentLookup(nullptr);
  }
  double Get(CInstance* instance) {
    RValue value;
    EXPECT_TRUE(instance->locals.GetValue(kA, 0, value));
    return value.real;
  }
  CRoomInstances room;
};

TEST_F(OwnerAccess, WritesReachTheSelection) {
  EXPECT_TRUE(SetVariableByOwner(0, kA, 0, RValue(1.0)));  // object 0 and its child
  EXPECT_EQ(Get(room.At(0)), 1.0);
  EXPECT_EQ(Get(room.At(1)), 1.0);
  EXPECT_EQ(room.At(2)->locals.Count(), 0);
  EXPECT_TRUE(SetVariableByOwner(Owner::All, kA, 0, RValue(2.0)));
  EXPECT_EQ(Get(room.At(2)), 2.0);
  EXPECT_TRUE(SetVariableByOwner(room.At(2)->id, kA, 0, RValue(3.0)));
  EXPECT_EQ(Get(room.At(2)), 3.0);
  EXPECT_TRUE(SetVariableByOwner(kInstanceIdBase + 999, kA, 0, RValue(4.0)));  // missing: nothing happens
  EXPECT_TRUE(SetVariableByOwner(7, kA, 0, RValue(4.0)));  // no instance of object 7
  EXPECT_FALSE(SetVariableByOwner(-9, kA, 0, RValue(4.0)));
}

TEST_F(OwnerAccess, ReadsTakeTheFirstLiveInstance) {
  SetVariableByOwner(Owner::All, kA, 0, RValue(0.0));
  room.At(1)->locals.SetValue(kA, 0, RValue(5.0));
  room.At(0)->destroyed = true;
  RValue value;
  ASSERT_TRUE(GetVariableByOwner(0, kA, 0, value));  // object 0's family: the child instance
  EXPECT_EQ(value.real, 5.0);
  ASSERT_TRUE(GetVariableByOwner(Owner::All, kA, 0, value));
  EXPECT_EQ(value.real, 5.0);
  EXPECT_FALSE(GetVariableByOwner(room.At(0)->id, kA, 0, value));  // destroyed
  EXPECT_FALSE(GetVariableByOwner(Owner::Noone, kA, 0, value));
  EXPECT_FALSE(GetVariableByOwner(9, kA, 0, value));
}

}  // namespace
