// The parser: the third compilation phase. It builds the code tree from the classified tokens, as a program
// (statements) or as one expression.
#pragma once

#include "script/Code_Main.h"
#include "script/Code_Phase2.h"

// Nesting of statements, parentheses, unary operators and operator chains deeper than this is refused with
// kNestingMessage, so that no later walk of the tree can exhaust the stack.
constexpr int kMaxNesting = 500;
inline constexpr const char* kNestingMessage = "Code nested too deeply (more than 500 levels).";

// Both clear the pending-error mark and return false when an error was recorded.
bool ParseProgram(const CCode& code, const RTokenList2& list, RToken& root);
bool ParseExpression(const CCode& code, const RTokenList2& list, RToken& root);
