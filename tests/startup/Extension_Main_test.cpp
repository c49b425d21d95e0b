// Extension packages once read: the lookups by name and number, the calls, secure mode, and initialization
// and finalization file by file.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GamePack_Extension.h"
#include "TestGameData.h"
#include "base/Option_Main.h"
#include "resources/Script_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Variable.h"
#include "script/Variable_Main.h"
#include "runtime/Extension_Main.h"
#include "startup/Runner_Init.h"
#include "base/Support_File.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;
using namespace gamepack;

namespace {

// Each test starts from InitializeProgram with a fresh folder that holds the temporary folder, and
// records dialog messages into messages. TearDown turns off the shared secure mode that one test
// sets.
class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram(std::nullopt);
    base_ = FreshTestFolder("extensions");
    ASSERT_TRUE(CreateTempDirIn({base_.string()}));
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  }
  void TearDown() override {
    LoadedGame().secureMode = false;
    InstallTestPlatform();
    RemoveTempDir();
    fs::remove_all(base_);
  }

  // Round-trips the records through the package writer and reader, rewinding the stream to 0 so
  // the reader starts at the beginning.
  void Read(const std::vector<ExtensionPackageRecord>& packages) {
    CStream s;
    WriteExtensionPackages(s, packages);
    s.SetPosition(0);
    ASSERT_TRUE(ReadExtensionPackages(s));
  }

  // The value of global.log, which the code files append to.
  static std::string Log() {
    RValue log;
    GetGlobalVariable(FindVariableId("log"), 0, log);
    // An unset or non-string global.log reads as an empty string.
    return log.IsString() ? log.string : "";
  }

  fs::path base_;
  std::vector<std::string> messages;
};

ExtensionFunctionRecord Function(std::string name, int32_t id, int32_t arguments = 0) {
  ExtensionFunctionRecord f;
  f.name = std::move(name);
  f.id = id;
  f.argumentCount = arguments;
  return f;
}

// A code file whose sections append their letter to global.log; `init` and `final` name two of them.
ExtensionFileRecord CodeFile(const std::string& letter, int32_t firstId, const std::string& init,
                             const std::string& final) {
  // The text holds one #define section per function, separated by CRLF line ends. Each section is
  // named as a function, with ids firstId and firstId+1.
  ExtensionFileRecord file;
  file.fileName = letter + ".txt";
  file.kind = 2;
  const std::string text = "#define " + letter + "_init\r\nglobal.log += 'i" + letter + "';\r\n#define " + letter +
                           "_final\r\nglobal.log += 'f" + letter + "';\r\n";
  file.contents.assign(text.begin(), text.end());
  file.initFunction = init;
  file.finalFunction = final;
  file.functions = {Function(letter + "_init", firstId), Function(letter + "_final", firstId + 1)};
  return file;
}

ExtensionPackageRecord Package(std::string name, std::vector<ExtensionFileRecord> files) {
  ExtensionPackageRecord p;
  p.name = name;
  p.folderName = std::move(name);
  p.files = std::move(files);
  return p;
}

TEST_F(ExtensionTest, LookupsByNameAndNumber) {
  ExtensionFileRecord first = CodeFile("a", 0, "", "");
  first.functions.push_back(Function("negative", -5, 1));
  first.functions.push_back(Function("huge", 2147000000, 1));
  first.functions.push_back(Function("open_count", 7, -1));
  ExtensionFileRecord second = CodeFile("b", 2, "", "");
  second.functions.push_back(Function("a_init", 9, 3));  // a name the first package has already
  second.functions.push_back(Function("counted", 7, 2));
  Read({Package("one", {first}), Package("two", {second})});

  // Package one is searched first, so its a_init (id 0) wins over package two's a_init with id 9.
  // Names match with letter case.
  EXPECT_EQ(FindExtensionFunction("a_init"), 0);
  EXPECT_EQ(FindExtensionFunction("b_final"), 3);
  EXPECT_EQ(FindExtensionFunction("A_init"), -1);
  // Numbers nothing can call are not found by name either.
  EXPECT_EQ(FindExtensionFunction("negative"), -1);
  EXPECT_EQ(FindExtensionFunction("huge"), -1);
  // Package by package until a count of 0 or more.
  EXPECT_EQ(ExtensionArgumentCount(7), 2);
  EXPECT_EQ(ExtensionArgumentCount(9), 3);
  EXPECT_EQ(ExtensionArgumentCount(12345), -100);
  // The compiler finds them, scripts and built-in functions aside.
  int id = 0;
  ASSERT_TRUE(FindFunction("b_init", id));
  // FindFunction reports an extension function as kExtensionIdBase plus its id, so b_init (id 2)
  // gives kExtensionIdBase + 2.
  EXPECT_EQ(id, kExtensionIdBase + 2);
}

TEST_F(ExtensionTest, CallsRunTheCodeWithTheirArgumentsAndRestoreTheCallers) {
  ExtensionFileRecord file;
  file.fileName = "f.txt";
  file.kind = 2;
  const std::string text = "#define sum\r\nreturn argument0 + argument1 + argument2;\r\n#define fails\r\nreturn 1 / argument0;\r\n";
  file.contents.assign(text.begin(), text.end());
  file.functions = {Function("sum", 0, 2), Function("fails", 1, 0), Function("no_section", 2, 0)};
  Read({Package("p", {file})});
  ASSERT_TRUE(PrepareExtensions());

  // The caller's argument2 is 50. sum sees 1 + 2 + 0 = 3, and the caller's 50 is back afterwards.
  ScriptArguments()[2] = RValue(50.0);
  CInstance self(0, 0);
  RValue result;
  const RValue args[] = {RValue(1.0), RValue(2.0)};
  ASSERT_TRUE(CallExtension(0, &self, &self, result, args, 2));
  EXPECT_EQ(result.real, 3);  // argument2 reads 0 inside the call
  EXPECT_EQ(CurrentScriptArguments()[2].real, 50);

  // fails divides 1 by an argument0 that was not passed. The call returns false, and the recorded
  // error starts with the function's name (rfind at 0 is a starts-with check). The error is
  // cleared before the next calls.
  EXPECT_FALSE(CallExtension(1, &self, &self, result, nullptr, 0));
  EXPECT_EQ(RecordedCodeError().rfind("In extension function fails:\r", 0), 0u) << RecordedCodeError();
  ClearCodeErrorPending();
  // A function whose section is missing runs nothing and gives 0.
  result = RValue(std::string("before"));
  // result held a string before, so a real 0 shows the call overwrote it.
  EXPECT_TRUE(CallExtension(2, &self, &self, result, nullptr, 0));
  EXPECT_TRUE(result.IsReal() && result.real == 0);
  // Ids below 0 or past the last function fail, and the caller's arguments stay restored through
  // every failure.
  EXPECT_FALSE(CallExtension(-1, &self, &self, result, nullptr, 0));
  EXPECT_FALSE(CallExtension(99, &self, &self, result, nullptr, 0));
  EXPECT_EQ(CurrentScriptArguments()[2].real, 50);
}

TEST_F(ExtensionTest, AFailedInitializationFinalizesOnlyTheFilesInitialized) {
  // Names are trimmed like the function names; the third file's initialization function does not exist.
  Read({Package("p", {CodeFile("a", 0, " a_init ", "a_final\t"), CodeFile("b", 2, "", "b_final"),
                      CodeFile("c", 4, "c_missing", "c_final"), CodeFile("d", 6, "d_init", "d_final")})});
  ASSERT_TRUE(PrepareExtensions());
  // global.log starts as an empty string so that each section's += appends to it.
  SetGlobalVariable(FindVariableId("log"), 0, RValue(std::string()));
  EXPECT_FALSE(InitializeExtensions());
  EXPECT_EQ(Log(), "ia");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Could not locate initialization function c_missing");
  EXPECT_TRUE(GameAbortedByError());
  // The error state left by the failed initialization is cleared before finalizing.
  CurrentErrorState() = {};
  EXPECT_TRUE(FinalizeExtensions());
  EXPECT_EQ(Log(), "iafafb");
  // Once finalized, nothing is finalized again.
  EXPECT_TRUE(FinalizeExtensions());
  EXPECT_EQ(Log(), "iafafb");
}

TEST_F(ExtensionTest, SecureModeRefusesCallsAndInitializationAndLoadsNoLibrary) {
  ExtensionFileRecord library;
  library.fileName = "native.so";
  // The native file's bytes are read from EXTERNAL_TEST_LIBRARY, and native_add is bound to its
  // export add2.
  library.kind = 1;
  std::ifstream in(EXTERNAL_TEST_LIBRARY, std::ios::binary);
  library.contents.assign(std::istreambuf_iterator<char>(in), {});
  ExtensionFunctionRecord add = Function("native_add", 0, 2);
  add.externalName = "add2";
  library.functions = {add};
  Read({Package("p", {library, CodeFile("a", 1, "a_init", "a_final")})});
  LoadedGame().secureMode = true;
  ASSERT_TRUE(PrepareExtensions());
  const std::string copied = TempDir() + "/p/native.so";
  // RTLD_NOLOAD returns a handle only for a library that is already loaded, so null shows the
  // copied library was never loaded.
  EXPECT_EQ(dlopen(copied.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

  CInstance self(0, 0);
  RValue result;
  // A call to the code file's a_init (id 1) is refused with the message as a code error.
  // Initialization shows the same message as a dialog.
  EXPECT_FALSE(CallExtension(1, &self, &self, result, nullptr, 0));
  EXPECT_EQ(RecordedCodeError(), "In secure mode you cannot use extension packages.");
  EXPECT_FALSE(InitializeExtensions());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "In secure mode you cannot use extension packages.");
}

}  // namespace
