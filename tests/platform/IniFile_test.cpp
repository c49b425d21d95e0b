// The INI engine: names matched ignoring case, values read as the profile functions read them, and changes
// that leave every other byte of a file written by a person as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/IniFile.h"

namespace {

constexpr char kPersonFile[] =
    "; settings of the game\r\n"
    "\r\n"
    "[Sound]\r\n"
    "Volume = 7\r\n"
    "; the music may be off\r\n"
    "Music=\"on\"\r\n"
    "\r\n"
    "[Player]\r\n"
    "name=Ann\r\n";

TEST(IniFile, AnUnchangedFileIsTheSameTextForEveryLineEnd) {
  for (const char* text : {kPersonFile, "a\nb=1\n[s]\nk=v", "[s]\rk=v\r\r", "", "\n\n", "[s]\r\nk=v\n"})
    EXPECT_EQ(IniFile(text).Text(), text);
}

TEST(IniFile, ReadsIgnoreLetterCaseBlanksAndOnePairOfQuotes) {
  const IniFile ini(kPersonFile);
  EXPECT_EQ(ini.Read("sound", "VOLUME"), "7");
  EXPECT_EQ(ini.Read(" Sound ", "music"), "on");
  EXPECT_EQ(ini.Read("player", "Name"), "Ann");
  EXPECT_EQ(ini.Read("Sound", "name"), std::nullopt);
  EXPECT_EQ(ini.Read("Missing", "name"), std::nullopt);
  EXPECT_TRUE(ini.SectionExists("PLAYER"));
  EXPECT_FALSE(ini.SectionExists("; settings of the game"));
  // Keys before the first section, comments and lines without "=" belong to no section.
  const IniFile loose("top=1\n[s]\n;k=2\nplain\nk2='x'\n[s]\nlater=3\n");
  EXPECT_EQ(loose.Read("s", ";k"), std::nullopt);
  EXPECT_EQ(loose.Read("s", "k2"), "x");
  // A repeated section is not read: the first of its name is the section.
  EXPECT_EQ(loose.Read("s", "later"), std::nullopt);
}

TEST(IniFile, ChangesTouchOnlyTheirOwnLines) {
  IniFile ini(kPersonFile);
  ini.Write("SOUND", "volume", "3");       // replaced in place, spacing kept
  ini.Write("sound", "Effects", "1");      // after the last key of its section
  ini.Write("Level", "Best", "12");        // a new section at the end
  ini.DeleteKey("player", "NAME");
  EXPECT_EQ(ini.Text(),
            "; settings of the game\r\n"
            "\r\n"
            "[Sound]\r\n"
            "Volume = 3\r\n"
            "; the music may be off\r\n"
            "Music=\"on\"\r\n"
            "Effects=1\r\n"
            "\r\n"
            "[Player]\r\n"
            "\r\n"
            "[Level]\r\n"
            "Best=12\r\n");
  ini.DeleteSection("sound");
  EXPECT_FALSE(ini.SectionExists("Sound"));
  EXPECT_EQ(ini.Text(), "; settings of the game\r\n\r\n[Player]\r\n\r\n[Level]\r\nBest=12\r\n");
}

TEST(IniFile, NewLinesFollowTheFileAndLineBreaksInValuesCannotMakeLines) {
  IniFile unix("[a]\nx=1");
  unix.Write("a", "y", "2\r\n[evil]\r\nz=3");
  EXPECT_EQ(unix.Text(), "[a]\nx=1\ny=2  [evil]  z=3\n");
  EXPECT_FALSE(unix.SectionExists("evil"));
  IniFile empty;
  empty.Write("s", "k", "v");
  EXPECT_EQ(empty.Text(), "[s]\r\nk=v\r\n");
  IniFile headerOnly("[s]");
  headerOnly.Write("s", "k", "v");
  EXPECT_EQ(headerOnly.Text(), "[s]\r\nk=v\r\n");
}

}  // namespace

namespace {

// A key written twice in its section goes whole: the second line would otherwise be read in its place.
TEST(IniFile, ARepeatedKeyIsDeletedWhole) {
  IniFile ini("[s]\nk=1\nK=2\n[t]\nk=3\n");
  ini.DeleteKey("s", "k");
  EXPECT_EQ(ini.Text(), "[s]\n[t]\nk=3\n");
}

}  // namespace
