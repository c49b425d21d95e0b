// Saved games: the round trip through a file, and loads and saves that fail without changing anything.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "base/Option_Main.h"
#include "graphics/Graphics_Transition.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_Variable.h"

namespace fs = std::filesystem;

namespace {

using namespace gameworld;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A game of two rooms played for a while: the persistent room 0 was left with a deactivated instance, a
// destroyed one and tiles; room 1 is current with a traveller that has a 2-D array, and the global state has
// a globalvar mark and an array of its own.
class SavedGame : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    // The cut test writes thousands of files: a folder in memory when the system has one.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("saved_game_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "game.sav").string();
    Play();
  }
  void TearDown() override {
    fs::remove_all(dir);
    GameWorld::TearDown();
  }

  void Play() {
    const int32_t traveller = AddObject(-1, 0, true), block = AddObject(2, 10);
    Traced(block, kCreate, 0, "block create");
    Traced(block, kOther, kRoomStart, "block room start");
    const int32_t kept = AddRoom("", true);
    const int32_t current = AddRoom();
    Place(kept, traveller, 1, 2);
    Place(kept, block, 30, 40, "tag = \"placed\"");
    Place(kept, block, 50, 60);
    Place(kept, block, 70, 80);
    GetRoom(kept)->tiles.resize(2);
    GetRoom(kept)->tiles[1].id = 10000002;
    SetRoomOrder({kept, current});
    RoomStart(kept, true);
    // The room was drawn at its start, which sorted the list by depth: the three blocks lie deeper than the
    // traveller and come first.
    std::vector<CInstance*> blocks;
    for (CInstance* instance : LiveInstances())
      if (instance->object_index == block) blocks.push_back(instance);
    ASSERT_EQ(blocks.size(), 3u);
    Run("grid[3, 4] = \"cell\"; grid[0, 1] = 2.5;", blocks[0]);
    blocks[0]->SetHspeed(3);
    Run("globalvar counter; counter = 9; global.table[2] = \"t\";", blocks[1]);
    Call("instance_deactivate_object", {RValue(double(Owner::Self))}, blocks[2]);
    Scoreboard().score = 120;
    Scoreboard().health = 42.5;
    GoTo(current);
    Transitions().kind = 3;
    Run("instance_create(5, 6, " + std::to_string(block) + ")", LiveInstances()[0]);
    GameFlow().stepCounter = 17;
    KeepFewGlobalVarMarks();
  }

  // A game starts with thousands of globalvar marks, four bytes each in the file; only as many as reach the
  // last one set are kept, so that the file stays small enough to be cut at every byte.
  static void KeepFewGlobalVarMarks() {
    CStream s;
    SaveGlobalVariables(s);
    s.SetPosition(0);
    RGlobalState state;
    ASSERT_TRUE(ReadGlobalVariables(s, state));
    size_t used = state.globalVarMarks.size();
    while (used > 0 && !state.globalVarMarks[used - 1]) --used;
    state.globalVarMarks.resize(used + 1);
    InstallGlobalVariables(std::move(state));
  }

  // Everything a saved game holds, as the bytes a save writes now.
  Bytes Snapshot() {
    const std::string path = (dir / "snapshot.sav").string();
    SaveGame(path);
    return ReadBytes(path);
  }

  fs::path dir;
  std::string file;
};

TEST_F(SavedGame, RoundTripRestoresEverythingAndSavesTheSameBytesAgain) {
  SaveGame(file);
  const Bytes first = ReadBytes(file);
  ASSERT_FALSE(first.empty());
  const int32_t travellerId = LiveInstances()[0]->id;
  const int32_t lastId = Live().lastInstanceId;

  // Play on: leave for the other room, change values, ids and globals.
  Scoreboard().score = 5;
  Scoreboard().health = 1;
  Run("counter = 1", LiveInstances()[0]);
  LiveInstances()[0]->SetPosition(300, 0);
  GoTo(0);
  Call("instance_create", {RValue(0.0), RValue(0.0), RValue(1.0)});
  ResetGlobalVariables();

  LoadGame(file);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Snapshot(), first);
  EXPECT_EQ(GameFlow().currentRoomIndex, 1);
  EXPECT_EQ(Scoreboard().score, 120);
  EXPECT_EQ(Scoreboard().health, 42.5);
  EXPECT_EQ(Transitions().kind, 3);
  EXPECT_EQ(GameFlow().stepCounter, 17);
  EXPECT_EQ(CurrentInstances(), &Live());
  CInstance* traveller = LiveInstances()[0];
  EXPECT_EQ(traveller->id, travellerId);
  EXPECT_EQ(traveller->x, 1);
  EXPECT_TRUE(IsGlobalVar(FindVariableId("counter")));
  EXPECT_EQ(Value("counter", traveller).real, 9);
  EXPECT_EQ(Value("global.table[2]", traveller).string, "t");

  const CLiveRoom& kept = *GameFlow().roomStates[0];
  EXPECT_EQ(kept.instances.Count(), 3) << "the traveller that left is stored too, flagged destroyed";
  EXPECT_TRUE(kept.instances.At(2)->destroyed);  // last: the list was sorted by depth
  ASSERT_EQ(kept.instances.DeactivatedCount(), 1);
  EXPECT_EQ(kept.instances.DeactivatedAt(0)->x, 70);
  EXPECT_EQ(kept.instances.Exact(1).size(), 2u) << "the tables are rebuilt";
  EXPECT_EQ(kept.tiles.size(), 2u);
  EXPECT_EQ(kept.tiles[1].id, 10000002);

  // New ids continue the stored counter.
  EXPECT_EQ(Call("instance_create", {RValue(0.0), RValue(0.0), RValue(1.0)}).real, lastId + 1);

  // Back in the persistent room everything is as it was left, with no create events.
  Trace().clear();
  GoTo(0);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"block room start", "block room start"}));
  const auto live = LiveInstances();
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[2]->id, travellerId);
  EXPECT_EQ(Value("grid[3, 4]", live[0]).string, "cell");
  EXPECT_EQ(Value("grid[0, 1]", live[0]).real, 2.5);
  EXPECT_EQ(live[0]->hspeed, 3);
  EXPECT_EQ(Value("tag", live[0]).string, "placed");
}

// A file saved by an earlier build of the runner from the game above: the format is fixed, so it loads and
// saves again to exactly its own bytes.
TEST_F(SavedGame, AnEarlierFileLoadsAndSavesToTheSameBytes) {
  const std::string fixture = std::string(TEST_SOURCE_DIR) + "/runtime/fixtures/saved_game_540.sav";
  const Bytes stored = ReadBytes(fixture);
  ASSERT_FALSE(stored.empty());
  // The running game moves away from the stored one, so that only a complete load brings it back.
  Scoreboard().score = 5;
  GoTo(0);
  ResetGlobalVariables();
  ASSERT_NE(Snapshot(), stored);

  LoadGame(fixture);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Snapshot(), stored);
}

// What a file holds before it is read decides nothing: each of these is refused with its message and the game
// goes on exactly as it was.
TEST_F(SavedGame, DamagedOrForeignFilesAreRefusedAndChangeNothing) {
  SaveGame(file);
  const Bytes good = ReadBytes(file);
  const Bytes before = Snapshot();
  const auto withInteger = [&](size_t offset, int32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return b;
  };
  const std::string failed = "Failed to load game from file " + file;
  // Offsets: 0 version, 4 game id, 8 current room; the global state record starts at 44, the count of its
  // variable list is at 52.
  const struct {
    const char* name;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"other version", withInteger(0, 530), "Cannot load game saved with other version."},
      {"other game", withInteger(4, kTestGameId + 1), "This is a save file for a different game!"},
      {"current room out of range", withInteger(8, 7), failed},
      {"impossible variable count", withInteger(52, 0x7FFFFFFF), failed},
      {"empty file", {}, failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    WriteBytes(file, c.bytes);
    LoadGame(file);
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(SavedGame, FileCutAtAnyByteIsRefusedWithoutChange) {
  SaveGame(file);
  const Bytes good = ReadBytes(file);
  const Bytes before = Snapshot();
  // The running game differs from the saved one, so that a partial load would show.
  Scoreboard().score = 1;
  const Bytes changed = Snapshot();
  ASSERT_NE(changed, before);
  for (size_t length = 0; length < good.size(); ++length) {
    WriteBytes(file, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
    errors.clear();
    LoadGame(file);
    ASSERT_EQ(errors, std::vector<std::string>{"Failed to load game from file " + file}) << "cut at " << length;
    // A load that went through would have brought the saved score back; the whole state is compared now and
    // then, since saving it every time costs more than the rest of the loop.
    ASSERT_EQ(Scoreboard().score, 1) << "cut at " << length;
    if (length % 101 == 0 || length + 1 == good.size()) {
      ASSERT_EQ(Snapshot(), changed) << "cut at " << length;
    }
  }
}

TEST_F(SavedGame, AFailedSaveKeepsTheOldFile) {
  SaveGame(file);
  const Bytes old = ReadBytes(file);
  Scoreboard().score = 999;
  // The new file is written beside the old one first; a folder in its way makes the write fail.
  fs::create_directory(file + ".new");
  Call("game_save", {RValue(file)});
  EXPECT_EQ(errors, std::vector<std::string>{"Failed to save game to file " + file});
  EXPECT_EQ(ReadBytes(file), old);
}

TEST_F(SavedGame, SecureModeRefusesPathsButSavesPlainNames) {
  LoadedGame().secureMode = true;
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  fs::create_directory(dir / "sub");
  const std::vector<std::string> refused = {"sub\\game.sav", "sub/game.sav", (dir / "sub" / "game.sav").string()};
  for (const std::string& name : refused) {
    errors.clear();
    Call("game_save", {RValue(name)});
    EXPECT_EQ(errors, std::vector<std::string>{"In secure mode you cannot save game to file " + name});
  }
  errors.clear();
  Call("game_save", {RValue(std::string("plain.sav"))});
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(fs::exists(dir / "plain.sav"));
  EXPECT_TRUE(fs::is_empty(dir / "sub"));
  fs::current_path(previous);
}

TEST_F(SavedGame, LoadingAMissingFileDoesNothingAndGameLoadWaitsForTheNextStep) {
  const Bytes before = Snapshot();
  LoadGame((dir / "missing.sav").string());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Snapshot(), before);

  Call("game_load", {RValue(file)});
  EXPECT_EQ(GameFlow().roomChangeRequest, kRequestLoadGame);
  EXPECT_EQ(GameFlow().loadFileName, file);
}

}  // namespace
