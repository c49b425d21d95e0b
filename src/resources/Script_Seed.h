// Finding the table a game's script texts were scrambled with. Games are written under many seeds, and a
// seed's table depends only on its parameters a mod 254 and b mod 254, so every table can be tried: the texts
// are read under the table under which they read best as game code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The de-scrambling table of the table parameters a mod 254 and b mod 254 (0 to 253), which is all a table
// depends on.
using ReverseTable = std::array<uint8_t, 256>;
ReverseTable ReverseTableFor(int a, int b);
// A seed whose de-scrambling table is the one of the parameters a mod 254 and b mod 254 (0 to 253).
int32_t SeedForTableParameters(int a, int b);

using ScriptBlocks = std::vector<const std::vector<uint8_t>*>;

// The seed under which the text blocks read best: `preferred` when every block holds one String of plain text
// under it (bytes of 32 and above, CR, LF, TAB) filling the block. Otherwise, among the distinct readings of
// the tables under which every block does, the one under which the most texts compile, then the one whose
// characters and names are likest game code. Nothing when no table gives plain text, or when two different
// readings rank equal (the texts cannot tell them apart).
std::optional<int32_t> FindScriptSeed(const ScriptBlocks& blocks, int32_t preferred);
