// Start-up of the runner binary on game files written by gamepack: every start-up failure with its message
// and exit status, and good games read whole and played, each printing what proves its read. Each run gets
// its own temporary folder, which must be empty again when the runner has ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "base/Graphics_Bitmap32.h"

namespace fs = std::filesystem;
using namespace gamepack;

namespace {

constexpr char kCannotRead[] = "Error: Cannot read the game file.";
constexpr char kNotValid[] = "Error: Not a valid game file.";
constexpr char kWrongVersion[] = "Error: Wrong version number.";
constexpr char kResourceData[] = "Error: Error in resource data.";
constexpr char kCorrupted[] = "Failed to load the game data. File seems corrupted.";

struct RunResult {
  int status = -1;  // exit status; -1 when the runner did not exit normally (a crash or the time limit)
  std::string out, err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line the headless runner writes for a message box.
std::string Message(const std::string& text) { return "[error] " + text + "\n"; }

CBitmap32 Plain(int32_t w, int32_t h, uint32_t colour) {
  return CBitmap32(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
}

// A package with a library and a code file, a sound, a sprite between two empty slots, a background and a
// path: a resource of each kind the runner reads before the scripts.
void AddResources(GameProject& p) {
  ExtensionFileRecord library;
  library.fileName = "lib.so";
  library.kind = 1;
  library.contents = {1, 2, 3};
  library.functions.resize(1);
  library.functions[0].name = "lib_f";
  ExtensionFileRecord code;
  code.fileName = "code.txt";
  code.kind = 2;
  code.contents = {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'f', '\r', 'x', '\r'};
  ExtensionPackageRecord package;
  package.name = package.folderName = "Pack";
  package.files = {library, code};
  p.extensionPackages = {package};
  SoundRecord sound;
  sound.data = std::vector<uint8_t>{1, 2};
  p.sounds = {{{"snd", sound}}};
  SpriteRecord sprite;
  sprite.width = sprite.height = 2;
  sprite.frames = {Plain(2, 2, 0xFF00FF00)};
  p.sprites = {std::nullopt, {{"spr", sprite}}, std::nullopt};
  BackgroundRecord background;
  background.width = 4;
  background.height = 2;
  background.image = Plain(4, 2, 0xFF0000FF);
  p.backgrounds = {{{"bg", background}}};
  PathRecord path;
  path.points = {{0, 0, 100}, {5, 5, 100}};
  p.paths = {{{"pth", path}}};
}

class StartupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("startup_e2e_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Game(const GameProject& project, const Damage& damage = {}) {
    const fs::path path = dir_ / "game.exe";
    SaveGameFile(project, path.string(), damage);
    return path;
  }

  // Starts `runner --headless --steps 1 GAME` with its own TMPDIR, output to files, and a time limit against hangs.
  pid_t Start(const fs::path& game) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      const int o = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(e, 2);
      alarm(60);
      // A game that loads is played for one step.
      execl(RUNNER_EXE, RUNNER_EXE, "--headless", "--steps", "1", game.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  RunResult Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(dir_ / "stdout");
    r.err = ReadText(dir_ / "stderr");
    return r;
  }

  RunResult Run(const fs::path& game) { return Finish(Start(game)); }

  // The runner failed to start with exactly this message and left no temporary folder behind.
  void ExpectStartupFailure(const fs::path& game, const std::string& message) {
    const RunResult r = Run(game);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Message(message));
    EXPECT_EQ(r.out, "");
    ExpectTempFolderGone();
  }

  void ExpectTempFolderGone() { EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the temporary folder was left behind"; }

  fs::path dir_;
};

TEST_F(StartupRun, FilesThatAreNoGameFail) {
  enum class Kind { Missing, Folder, File };
  const struct {
    const char* name;
    Kind kind;
    size_t size;
    const char* message;
    const char* why;  // after the file's name, for a file that cannot be read
  } cases[] = {
      {"missing file", Kind::Missing, 0, kCannotRead, "there is no such file"},
      {"a folder", Kind::Folder, 0, kCannotRead, "it is a folder"},
      {"empty file", Kind::File, 0, kNotValid, nullptr},
      {"one byte short of the game data", Kind::File, kGameDataOffset - 1, kNotValid, nullptr},
      // Long enough to pass the size check, but the magic number cannot be read.
      {"nothing after the prefix", Kind::File, kGameDataOffset, kCorrupted, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / ("case" + std::to_string(n++) + ".exe");
    if (c.kind == Kind::Folder) fs::create_directory(path);
    if (c.kind == Kind::File) std::ofstream(path, std::ios::binary) << std::string(c.size, '\x01');
    // A line break of a headless message shows as \n.
    ExpectStartupFailure(path, c.why ? std::string(c.message) + "\\n" + path.string() + ": " + c.why : c.message);
  }
}

// A game whose room order holds no room says so before the section's own message.
TEST_F(StartupRun, AGameWithoutRoomsInItsOrderSaysSo) {
  GameProject project;
  project.rooms = {{{"r", RoomRecord{}}}};
  project.roomOrder = {};
  ExpectStartupFailure(Game(project), "Error: The game has no rooms in its room order.\n[error] " + std::string(kResourceData));
}

TEST_F(StartupRun, DamagedGamesFailWithTheirMessage) {
  GameProject project;
  project.settings.BackBarImage = EncodeBmp(Plain(4, 2, 0xFF102030));
  const size_t fileSize = WriteGameFile(project).size();
  const struct {
    const char* name;
    Damage damage;
    const char* message;
  } cases[] = {
      {"wrong magic", Damaged([](Damage& d) { d.magic = 1234320; }), kNotValid},
      {"wrong magic and version", Damaged([](Damage& d) { d.magic = 0, d.version = 0; }), kNotValid},
      {"wrong version", Damaged([](Damage& d) { d.version = 701; }), kWrongVersion},
      // The version is checked before anything else is read: a damaged content block does not matter yet.
      {"wrong version, damaged content",
       Damaged([](Damage& d) { d.version = 600, d.damagedBlock = DamagedBlock::Content; }), kWrongVersion},
      {"settings version 701", Damaged([](Damage& d) { d.settingsVersion = 701; }), kResourceData},
      {"settings version 701, damaged content",
       Damaged([](Damage& d) { d.settingsVersion = 701, d.damagedBlock = DamagedBlock::Content; }), kResourceData},
      {"damaged library block", Damaged([](Damage& d) { d.damagedBlock = DamagedBlock::Library; }), kCorrupted},
      {"damaged content block", Damaged([](Damage& d) { d.damagedBlock = DamagedBlock::Content; }), kCorrupted},
      {"file ends in the header", Damaged([](Damage& d) { d.fileLength = kGameDataOffset + 6; }), kCorrupted},
      {"file ends in the settings", Damaged([](Damage& d) { d.fileLength = kGameDataOffset + 40; }), kCorrupted},
      {"file ends in the content block", Damaged([&](Damage& d) { d.fileLength = fileSize - 3; }), kCorrupted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStartupFailure(Game(project, c.damage), c.message);
  }
}

// Good games are read through the header, the settings and the content and played: each has a room whose
// creation code prints what proves the read (the game id, the constants, the window settings, the resources),
// and the runner ends normally after its one step.
TEST_F(StartupRun, GoodGamesAreReadAndPlayed) {
  const std::string gameId = "string(game_id)";
  const std::string window = "string(window_get_sizeable()) + string(window_get_stayontop()) + "
                             "string(window_get_showborder()) + string(window_get_showicons()) + ' ' + "
                             "string(window_get_color()) + ' ' + string(window_get_region_scale())";
  const struct {
    const char* name;
    std::function<void(GameProject&)> change;
    std::string print, expected;
  } cases[] = {
      {"a new game", [](GameProject&) {}, gameId + " + ' ' + " + window, "77 0011 16777215 1"},
      {"debug mode, bar pictures, loading image and constants",
       [](GameProject& p) {
         p.debug = true;
         p.settings.BackBarImage = EncodeBmp(Plain(289, 16, 0xFF404040));
         p.settings.FrontBarImage = EncodeBmp(Plain(289, 16, 0xFF20C040));
         p.settings.LoadingImage = EncodeBmp(Plain(200, 60, 0xFF000080));
         p.settings.ImageTransparent = true;
         p.settings.ImageAlpha = 128;
         p.settings.Constants = {{"lives", "3"}, {"name", "'x'"}};
       },
       "string(lives + 1) + name", "4x"},
      // Without the progress bar the bar pictures are not in the record at all: a misread shifts the fields
      // after them.
      {"no progress bar",
       [](GameProject& p) {
         p.settings.ShowProgressBar = false;
         p.settings.BackBarImage = EncodeBmp(Plain(2, 2, 0xFFFFFFFF));
         p.settings.LoadingImage = EncodeBmp(Plain(2, 2, 0xFFFFFFFF));
         p.settings.UninitializedAsZero = true;
         p.settings.Constants = {{"a", "1"}};
       },
       "string(a) + ' ' + string(never_set)", "1 0"},
      // A picture that cannot be decoded is simply absent; so is a loading image smaller than the bar.
      {"pictures that are not pictures",
       [](GameProject& p) {
         p.settings.BackBarImage = std::vector<uint8_t>{'B', 'M', 0, 1};
         p.settings.FrontBarImage = std::vector<uint8_t>{};
         p.settings.LoadingImage = EncodeBmp(Plain(1, 1, 0xFF00FF00));
         p.settings.Constants = {{"after_pictures", "12"}};
       },
       "string(after_pictures)", "12"},
      {"window settings",
       [](GameProject& p) {
         p.settings.AllowResize = true;
         p.settings.StayOnTop = true;
         p.settings.NoBorder = true;
         p.settings.NoButtons = true;
         p.settings.OutsideColor = 0x123456;
         p.settings.Scaling = 0;
       },
       window, "1100 1193046 0"},
      {"a stub before the game data", [](GameProject& p) { p.stub.assign(kGameDataOffset, 'M'); }, gameId, "77"},
      {"no fillers", [](GameProject& p) { p.fillerBefore.clear(), p.fillerAfter.clear(); }, gameId, "77"},
      {"many fillers", [](GameProject& p) { p.fillerBefore = MakeFiller(1, 3000), p.fillerAfter = MakeFiller(2, 5); },
       gameId, "77"},
      {"seed -64251", [](GameProject& p) { p.seed = -64251; }, gameId, "77"},
      {"lowest seed", [](GameProject& p) { p.seed = INT32_MIN; }, gameId, "77"},
      {"highest seed", [](GameProject& p) { p.seed = INT32_MAX; }, gameId, "77"},
      {"a resource of every kind before the scripts, with files for a package",
       [](GameProject& p) { AddResources(p); },
       "string(snd) + ' ' + string(spr) + ' ' + string(bg) + ' ' + string(pth)", "0 1 0 0"},
      {"negative settings values",
       [](GameProject& p) {
         p.settings.Scaling = -1;
         p.settings.OutsideColor = -1;
         p.settings.Resolution = 7;
         p.settings.Priority = -3;
       },
       "string(window_get_color()) + ' ' + string(window_get_region_scale())", "-1 -0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameProject project;
    project.gameId = 77;
    RoomRecord room;
    room.code = "show_debug_message(" + c.print + ");";
    project.rooms = {{{"rm", room}}};
    project.roomOrder = {0};
    c.change(project);
    const RunResult r = Run(Game(project));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected + "\n") << r.err;
    EXPECT_EQ(r.err, "");
    ExpectTempFolderGone();
  }
}

// Damaged sections before the scripts that the runner tells apart from a good game: a failed extension
// package shows its own message first, and data that ends early or a damaged block is a corrupted file.
TEST_F(StartupRun, DamagedSectionsFailWithTheirMessages) {
  const std::string package = Message("Error in loading extension packages.") + Message(kResourceData);
  const std::string outside = (dir_ / "outside").string();
  const struct {
    const char* name;
    std::function<void(GameProject&)> damage;
    std::string err;
  } cases[] = {
      {"package version", [](GameProject& p) { p.extensionPackages[0].version = 600; }, package},
      {"package function version", [](GameProject& p) { p.extensionPackages[0].files[0].functions[0].version = 1; },
       package},
      {"huge package file count", [](GameProject& p) { p.extensionPackages[0].fileCount = INT32_MAX; }, package},
      {"package folder with ..", [](GameProject& p) { p.extensionPackages[0].folderName = "..\\..\\outside"; },
       package},
      {"absolute package file name", [&](GameProject& p) { p.extensionPackages[0].files[0].fileName = outside; },
       package},
      {"frame pixels of another size than the frame's",
       [](GameProject& p) { p.sprites[1]->second.frames[0].Pixels().pop_back(); },
       Message(kCorrupted)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameProject project;
    AddResources(project);
    c.damage(project);
    const RunResult r = Run(Game(project));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    ExpectTempFolderGone();
    EXPECT_FALSE(fs::exists(outside));
  }
  // The content cut inside the first sound, after the sounds section's version and count.
  GameProject project;
  AddResources(project);
  CStream packages;
  WriteExtensionPackages(packages, project.extensionPackages);
  Damage cut;
  cut.contentLength = SectionsOffset(project) + 4 + packages.Size() + 4 + 4 + 6;
  ExpectStartupFailure(Game(project, cut), kCorrupted);
}

// Truncating the content at every offset: up to the version of the first section a cut is a corrupted file;
// after it a cut inside a section is a corrupted file or damaged resource data, whichever the section's reader
// finds first. Never a crash, a hang or a temporary folder left behind.
TEST_F(StartupRun, ContentCutAtEveryOffset) {
  GameProject project;
  project.fillerBefore = {5};
  project.fillerAfter = {6, 7};
  project.roomOrder = {0};
  const size_t size = WriteContent(project).size();
  const size_t firstVersionEnd = SectionsOffset(project) + 4;
  for (size_t cut = 0; cut < size; ++cut) {
    SCOPED_TRACE("content cut to " + std::to_string(cut) + " bytes");
    Damage damage;
    damage.contentLength = cut;
    const RunResult r = Run(Game(project, damage));
    ASSERT_EQ(r.status, 1);
    if (cut < firstVersionEnd) {
      ASSERT_EQ(r.err, Message(kCorrupted));
    } else {
      ASSERT_TRUE(r.err == Message(kCorrupted) || r.err == Message(kResourceData)) << r.err;
    }
    ASSERT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

// The temporary folder exists under TMPDIR from program start: while the runner waits for its game file (a
// pipe here) the folder is there, private to the user, and at the end it is removed with what it holds.
TEST_F(StartupRun, TemporaryFolderLivesUnderTmpdirUntilTheEnd) {
  const fs::path pipe = dir_ / "game.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const pid_t runner = Start(pipe);
  // The pipe opens for writing once the runner opens it for reading; a runner that dies first must not
  // leave the test waiting.
  int writer = -1;
  while ((writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
    ASSERT_EQ(errno, ENXIO);
    ASSERT_EQ(waitpid(runner, nullptr, WNOHANG), 0) << "the runner ended before it opened its game file";
    usleep(5000);
  }
  fcntl(writer, F_SETFL, 0);

  // The folder, and beside it the lock that tells a running runner's folder from one left behind.
  std::vector<fs::directory_entry> folders;
  for (const auto& entry : fs::directory_iterator(dir_ / "tmp"))
    if (entry.is_directory()) folders.push_back(entry);
    else EXPECT_EQ(entry.path().extension(), ".lock");
  ASSERT_EQ(folders.size(), 1u);
  const std::string name = folders[0].path().filename().string();
  ASSERT_TRUE(name.starts_with("pv_ttt_")) << name;
  const std::string number = name.substr(7);
  EXPECT_TRUE(!number.empty() && number.size() <= 5 && number.find_first_not_of("0123456789") == std::string::npos &&
              (number == "0" || number[0] != '0'))
      << name;
  EXPECT_TRUE(folders[0].is_directory());
  EXPECT_EQ(folders[0].status().permissions() & fs::perms::all, fs::perms::owner_all);
  std::ofstream(folders[0].path() / "left behind.txt") << "a file in the folder at the end";

  const std::vector<uint8_t> game = WriteGameFile(GameProject{});
  EXPECT_EQ(write(writer, game.data(), game.size()), static_cast<ssize_t>(game.size()));
  close(writer);
  const RunResult r = Finish(runner);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Message("Error: The game has no rooms in its room order.") + Message(kResourceData));
  ExpectTempFolderGone();
}

// The demo game packed by the build is a good game too.
// Every section of the demo is read: the load ends without a message and the temporary folder is gone.
TEST_F(StartupRun, DemoGameLoadsCompletely) {
  const GameProject demo = LoadProject(std::string(TEST_SOURCE_DIR) + "/../examples/demo/project.json");
  const RunResult r = Run(Game(demo));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ExpectTempFolderGone();
}

// A project holding every resource kind (empty slots in the middle of lists, objects of both versions with a
// parent, a room order of three) is read through all fourteen sections.
TEST_F(StartupRun, EveryResourceKindLoads) {
  const GameProject every = LoadProject(std::string(TEST_SOURCE_DIR) + "/startup/fixtures/every_kind.json");
  const RunResult r = Run(Game(every));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ExpectTempFolderGone();
}

// Code that does not compile stops the game at preparation with status 1. The compile error (with the event
// heading for actions) is the one error shown: the step's message comes in its place only where the game
// shows no errors (and for the constants, which have no error window).
TEST_F(StartupRun, GamesWhoseCodeDoesNotCompileStopAtPreparation) {
  const ActionRecord bad = CodeAction("x = ");
  const struct {
    const char* name;
    std::function<void(GameProject&)> spoil;
    const char* error;  // the error line, up to the compiler's own message
    const char* message;
  } cases[] = {
      {"constant", [](GameProject& p) { p.settings.Constants = {{"LIMIT", "1 +"}}; }, nullptr,
       "Failed to define the constants."},
      {"script",
       [](GameProject& p) {
         ScriptRecord ok, bad;
         ok.text = "return 1";
         bad.text = "return )";
         p.scripts = {{{"scr_ok", ok}}, {{"scr_bad", bad}}};
       },
       "[error] COMPILATION ERROR in Script: scr_bad\\n", "Failed to compile the scripts."},
      // Texts written under a seed other than ours are still read, and the one that does not compile is
      // reported as a compile error, not as damaged data.
      {"script under another seed",
       [](GameProject& p) {
         ScriptRecord move, bad;
         move.seed = bad.seed = 48213;
         move.text = "if (point_distance(x, y, mouse_x, mouse_y) > speed)\r\n{\r\n\tdirection = "
                     "point_direction(x, y, mouse_x, mouse_y);\r\n}\r\nelse\r\n\tspeed = 0;\r\n";
         bad.text = "if (x > { y = 0; }";
         p.scripts = {{{"scr_move", move}}, {{"scr_bad", bad}}};
       },
       "[error] COMPILATION ERROR in Script: scr_bad\\n", "Failed to compile the scripts."},
      {"time line action",
       [&](GameProject& p) {
         TimeLineRecord line;
         line.moments.resize(1);
         line.moments[0].time = 25;
         line.moments[0].event.actions = {bad};
         p.timeLines = {{{"tl_intro", line}}};
       },
       "[error] FATAL ERROR in\\naction number 1\\nat time step 25\\nof time line tl_intro:\\n\\n"
       "COMPILATION ERROR in code action\\n",
       "Failed to compile the actions in the time lines."},
      {"object action",
       [&](GameProject& p) {
         ObjectRecord object;
         object.events.resize(1);
         object.events[0].event.actions = {CodeAction("a = 1"), bad};
         p.objects = {std::nullopt, {{"obj_player", object}}};
       },
       "[error] FATAL ERROR in\\naction number 2\\nof Create Event\\nfor object obj_player:\\n\\n"
       "COMPILATION ERROR in code action\\n",
       "Failed to compile the actions in the objects."},
  };
  for (const auto& c : cases) {
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (shown ? "" : ", errors not shown"));
      GameProject project;
      project.rooms = {{{"rm_first", RoomRecord()}}};
      project.roomOrder = {0};
      project.settings.ShowErrors = shown;
      c.spoil(project);
      const RunResult r = Run(Game(project));
      EXPECT_EQ(r.status, 1);
      if (c.error && shown) {
        EXPECT_TRUE(r.err.starts_with(c.error)) << r.err;
        EXPECT_EQ(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("\n[error] "), std::string::npos) << r.err;
      } else {
        EXPECT_TRUE(r.err.ends_with(Message(c.message))) << r.err;
        EXPECT_EQ(r.err.find("[error] "), r.err.size() - Message(c.message).size()) << r.err;
      }
      EXPECT_EQ(r.out, "");
      ExpectTempFolderGone();
    }
  }
}

}  // namespace
