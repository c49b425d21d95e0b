// The extension package list: every package of the game in game-data order, read from the first section,
// then prepared (constants, external definitions, compiled code), called by function id, and initialized and
// finalized at the game's start and end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Extension_Class.h"

class CVariableOwner;
struct RValue;

std::vector<std::unique_ptr<CExtensionPackage>>& ExtensionPackages();

// Reads the extension packages section from its count on (the section version is checked by the caller):
// empties the list, then reads every package record, and makes the functions known by name and id to the
// compiler. When a package fails it shows "Error in loading extension packages." and returns false; the list
// is then empty.
bool ReadExtensionPackages(CStream& stream);

// An extension function's number can be called only within this range: a function id (500000 + number) must
// stay a 32-bit integer, and a negative number names nothing.
constexpr int32_t kMaxExtensionNumber = INT32_MAX - 500000;

// The number of the first function of that exact name (packages, files and functions in order), or -1.
int FindExtensionFunction(std::string_view name);
// The argument count of the first function with that number, package by package until one gives a count of
// 0 or more; -100 when no function has the number.
int ExtensionArgumentCount(int number);

// The preparation step: defines the constants, the external functions of the library files and compiles the
// functions of the code files. A code that does not compile is shown as a fatal error and fails the step.
bool PrepareExtensions();
// Calls the extension function with that number: its compiled code with the arguments in argument0 and up,
// or its external function (a code-file function without code gives 0). False, with the message recorded,
// when the number is not callable, the game runs in secure mode or the code fails.
bool CallExtension(int number, CVariableOwner* self, CVariableOwner* other, RValue& result, const RValue* args, int argc);
// At game start: the initialization function of every file that names one, in order. The first failure is
// shown as a fatal error and stops the rest; only the files initialized before it are finalized later.
bool InitializeExtensions();
// At game end: the finalization functions of the files the last initialization reached, in order.
bool FinalizeExtensions();
