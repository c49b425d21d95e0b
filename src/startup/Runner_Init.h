// What the program sets up once at start, before any game is read: the random generator and the language's
// tables (every built-in function family, the built-in variables, scripts and resource names in lookup).
#pragma once

#include <cstdint>
#include <optional>


// Puts every piece of run-time state back to its start (ResetRunnerState), seeds the random generator (with
// `seed` when given, so that a run repeats exactly, else from the clock) and registers everything game code
// can name. The registrations happen once, however often it is called; the runtime's script host is installed
// anew at every call.
void InitializeProgram(std::optional<int64_t> seed);
