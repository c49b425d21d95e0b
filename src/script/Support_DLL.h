// External functions: functions of native shared libraries that game code defines by library and function
// name, then calls with real and string arguments. A definition's position in the table is its id. Libraries
// are loaded once per name (ignoring letter case) until they are freed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "script/RValue.h"

constexpr int kMaxExternalArguments = 16;
// With more arguments than this, every argument must be a real.
constexpr int kMaxExternalStringArguments = 4;

enum class ExternalType { Real, String };

// What a definition says about the function. Both calling conventions name the platform's one C convention.
struct RExternalSignature {
  bool stdcall = false;
  ExternalType result = ExternalType::Real;
  int argumentCount = 0;
  std::array<ExternalType, kMaxExternalArguments> arguments{};  // the first argumentCount are used
};

// Whether a definition may have this signature: 0 to 16 arguments, strings only with at most 4.
bool ValidExternalSignature(const RExternalSignature& signature);

// Defines `function` of `library` (a game path, or a library name the system finds) and gives its id, or -1
// when the signature is not valid, the library does not load or lacks the function. A library that does not
// load is reported once on standard error with the reason (a Windows DLL, an object for another machine).
int DefineExternal(std::string_view library, std::string_view function, const RExternalSignature& signature);
// Calls the function with that id. Nothing is called, and the result is the real 0, when the id names no
// definition, its library was freed or the number of arguments differs from the definition. Strings go to
// the function as private copies; a null string result reads as "".
void CallExternal(int id, std::span<const RValue> args, RValue& result);
// Frees the library of that name (ignoring letter case): its functions return 0 until defined again.
void FreeExternal(std::string_view library);
