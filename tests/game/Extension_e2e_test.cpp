// Games with extension packages played headless: a code file and the native test library as package files,
// their initialization and finalization around the game (and again on restart), and the runs that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameRun.h"

namespace {

using ExtensionRun = GameRunTest;

const std::string kLibrary = EXTERNAL_TEST_LIBRARY;

// A function record of a package file.
std::string Fn(const std::string& name, const std::string& externalName, int id, int arguments,
               const std::string& extra = "") {
  return "{\"name\":" + Quote(name) + ",\"externalName\":" + Quote(externalName) + ",\"callingConvention\":12" +
         ",\"id\":" + std::to_string(id) + ",\"argumentCount\":" + std::to_string(arguments) +
         (extra.empty() ? "" : "," + extra) + "}";
}

// The code file: initialization and finalization say so, triple gives three times its argument.
const std::string kCodeText =
    "#define tools_init\r\nshow_debug_message('init');\r\n"
    "#define tools_final\r\nshow_debug_message('final');\r\n"
    "#define triple\r\nreturn argument0 * 3;\r\n";

std::string CodeFile(const std::string& text, const std::string& init = " tools_init ", const std::string& extra = "") {
  return "{\"fileName\":\"tools.txt\",\"kind\":2,\"text\":" + Quote(text) + ",\"init\":" + Quote(init) +
         ",\"final\":\"tools_final\",\"functions\":[" +
         Join({Fn("tools_init", "", 0, 0), Fn("tools_final", "", 1, 0), Fn("triple", "", 2, 1)}) + extra +
         "],\"constants\":[{\"name\":\"TOOL_BASE\",\"value\":\"100\"}]}";
}

// The native library as a package file (or any other file in its place); its functions are numbered from
// `first`, and named with `prefix`.
std::string LibraryFile(const std::string& source, const std::string& extraFunctions = "", int first = 10,
                        const std::string& prefix = "native_") {
  return "{\"file\":" + Quote(source) + ",\"fileName\":\"native.so\",\"kind\":1,\"functions\":[" +
         Join({Fn(prefix + "add", "add2", first, 2),
               Fn(prefix + "greet", "greet", first + 1, 1, "\"argumentTypes\":[1],\"resultType\":1"),
               Fn(prefix + "sum16", "weighted16", first + 2, 16), Fn(prefix + "count", "call_count", first + 3, 0)}) +
         extraFunctions + "]}";
}

std::string WithPackage(const std::vector<std::string>& files, const std::string& createCode) {
  return Game({Obj("o", {Ev(kCreate, 0, createCode)})}, {Room("r", {At(0)})},
              "\"extensionPackages\":[{\"name\":\"Tools\",\"files\":[" + Join(files) + "]}]");
}

const std::string kCalls = Say("string(triple(TOOL_BASE))") + Say("string(native_add(2, 3))") +
                           Say("native_greet('x')") +
                           Say("string(native_sum16(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16))");

TEST_F(ExtensionRun, InitializationFirstFunctionsThenFinalizationAndAgainOnRestart) {
  // The first run of the create event restarts the game: the library's call count survives the restart.
  const GameRunResult r = Play(WithPackage({CodeFile(kCodeText), LibraryFile(kLibrary)},
                                           kCalls + "if (native_count() == 1) game_restart();"),
                               {"--steps", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> once = {"init", "300", "5", "hello x", "1496"};
  std::vector<std::string> expected = once;
  expected.push_back("final");
  expected.insert(expected.end(), once.begin(), once.end());
  expected.push_back("final");
  EXPECT_EQ(Lines(r.out), expected);
  EXPECT_EQ(r.err, "");
}

TEST_F(ExtensionRun, AFunctionActionCallsAnExtensionFunctionByTheNameItWasReadWith) {
  const std::string action = "{\"kind\":0,\"executionType\":1,\"function\":\"hello\"}";
  const GameRunResult r =
      Play(Game({Obj("o", {"{\"type\":0,\"number\":0,\"actions\":[" + action + "]}"})},
                {Room("r", {At(0)})},
                "\"extensionPackages\":[{\"name\":\"Tools\",\"files\":[" +
                    CodeFile(kCodeText + "#define hello\r\nshow_debug_message('hello from an action');\r\n",
                             " tools_init ", "," + Fn("hello", "", 3, 0)) +
                    "]}]"),
           {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"init", "hello from an action", "final"}));
}

TEST_F(ExtensionRun, ACompileErrorInACodeFileFailsThePreparation) {
  const GameRunResult r =
      Play(WithPackage({CodeFile(kCodeText + "#define broken\r\nreturn = ;\r\n", " tools_init ", "," + Fn("broken", "", 3, 0))},
                       Say("'created'")),
           {"--steps", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The compile error is the one box: the player answered it, so the step's own message does not follow.
  EXPECT_TRUE(r.err.starts_with("[error] COMPILATION ERROR in extension package Tools")) << r.err;
  EXPECT_EQ(r.err.find("Failed to prepare extension packages."), std::string::npos) << r.err;
}

TEST_F(ExtensionRun, AMissingInitializationFunctionEndsTheGameBeforeItsFirstRoom) {
  const GameRunResult r = Play(WithPackage({LibraryFile(kLibrary), CodeFile(kCodeText, "no_such_init")},
                                           Say("'created'")),
                               {"--steps", "2"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out, "");  // no create event ran, and the file that was not initialized is not finalized
  EXPECT_NE(r.err.find("Could not locate initialization function no_such_init"), std::string::npos) << r.err;
}

TEST_F(ExtensionRun, AWindowsLibraryInAPackageLetsTheGameRunWithCallsGivingZero) {
  const std::string dll = WriteFile("native.dll", std::string("MZ\x90\0", 4) + std::string(300, 'x')).string();
  const GameRunResult r = Play(WithPackage({CodeFile(kCodeText), LibraryFile(dll)},
                                           Say("string(native_add(2, 3))") + Say("string(native_greet('x'))")),
                               {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A call of a function that could not be defined gives the real 0, whatever its result type.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"init", "0", "0", "final"}));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("Windows"), std::string::npos) << r.err;
}

// In secure mode the initialization of a game's extension packages is a fatal error: no create event runs,
// and the library is never loaded.
TEST_F(ExtensionRun, SecureModeRefusesTheGamesExtensionPackages) {
  const GameRunResult r = Play(WithPackage({CodeFile(kCodeText), LibraryFile(kLibrary)}, Say("'created'")),
                               {"--secure", "--steps", "2"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("In secure mode you cannot use extension packages."), std::string::npos) << r.err;
}

TEST_F(ExtensionRun, BadRecordsAreNeverCallableAndAllocateNothing) {
  // Negative and huge numbers, an argument count of 99, and a text file named as a library: the game runs.
  const std::string text = WriteFile("notes.txt", "not a library\n").string();
  const std::string bad = "," + Fn("neg_fn", "add2", -5, 2) + "," + Fn("huge_fn", "add2", 2147483000, 2) + "," +
                          Fn("many_fn", "add2", 14, 99);
  const GameRunResult r =
      Play(Game({Obj("o", {Ev(kCreate, 0, Say("'ran ' + string(native_add(1, 2))"))})}, {Room("r", {At(0)})},
                "\"extensionPackages\":[{\"name\":\"Bad\",\"files\":[" + LibraryFile(kLibrary, bad) + "]}," +
                    "{\"name\":\"Text\",\"files\":[" + LibraryFile(text, "", 20, "text_") + "]}]"),
           {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"ran 3"}));
  // Names with numbers nothing can call are unknown to the compiler.
  const GameRunResult unknown = Play(
      Game({Obj("o", {Ev(kCreate, 0, Say("string(neg_fn(1, 2))"))})}, {Room("r", {At(0)})},
           "\"extensionPackages\":[{\"name\":\"Bad\",\"files\":[" + LibraryFile(kLibrary, bad) + "]}]"),
      {"--steps", "2"});
  EXPECT_EQ(unknown.status, 1) << unknown.err;
  EXPECT_EQ(unknown.out, "");
}

}  // namespace
