/*
 * Turns the runner's argument list into an RCommandLine. Options are read left to right until
 * "--", the first argument that is not an option, or the end. Each value is checked as soon as it
 * is read, against the file system or as a whole number, and paths are stored absolute. The first
 * bad option returns a UsageError carrying its message, while help and version return at once. The
 * rest becomes GAME (unless the runner carries its own game) and the game's arguments.
 */
#include "startup/Runner_Options.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string_view>

namespace {

// from_chars must use up the whole text, so "42" gives 42 while "", "4 2", "+5", "12x" and
// out-of-range numbers give nullopt.
std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The file must be a regular file and readable by this process, so a folder or a missing path
// gives false; the error_code overloads keep std::filesystem from throwing.
bool IsReadableFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), R_OK) == 0;
}

// The folder is made when missing.
bool IsWritableFolder(const std::string& path) {
  // A failure of create_directories is ignored here and left to the is_directory test. Adding
  // entries to a folder needs both write and search (X) permission.
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec) && access(path.c_str(), W_OK | X_OK) == 0;
}

// A file that can be made (or replaced) there: its folder exists and may be written, and it is no folder.
bool IsWritableFilePath(const std::string& path) {
  // The absolute form is needed so that a bare name such as "out.wav" gets a parent folder (the
  // working directory) rather than an empty one.
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(path, ec);
  if (ec || path.empty() || std::filesystem::is_directory(file, ec)) return false;
  const std::filesystem::path folder = file.parent_path();
  // A missing file needs only a writable folder; an existing one must itself be writable, since it
  // will be replaced.
  return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK | X_OK) == 0 &&
         (!std::filesystem::exists(file, ec) || access(file.c_str(), W_OK) == 0);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // When absolute fails, the text is kept as given. lexically_normal only rewrites the text and
  // does not follow links: "/a/./b/../c" becomes "/a/c".
  return ec ? path : absolute.lexically_normal().string();
}

// Only action and error are set, so the options stay at their defaults.
RCommandLine UsageError(std::string message) {
  RCommandLine result;
  result.action = CommandLineAction::UsageError;
  result.error = std::move(message);
  return result;
}

}  // namespace

RCommandLine ParseCommandLine(std::span<const std::string> args, bool ownGame) {
  RCommandLine result;
  RRunnerOptions& o = result.options;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Skipping past "--" makes the next argument GAME even when it begins with '-'.
      ++i;
      break;
    }
    // A lone "-" or any argument without a leading '-' ends the options, with i left on GAME.
    if (arg.size() < 2 || arg[0] != '-') break;  // GAME ("-" alone names a file too)

    // "--name=value" or "--name value" for the options that take a value.
    std::string name = arg;
    std::optional<std::string> value;
    // Only long options split at '='. "--seed=" yields an empty value, which ParseInteger then
    // refuses, and "-h=1" stays whole and ends as an unknown option.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool takesValue = name == "--steps" || name == "--seed" || name == "--input" || name == "--frames" ||
                             name == "--record" || name == "--audio";
    if (takesValue && !value) {
      if (i + 1 >= args.size()) return UsageError("option '" + name + "' needs a value");
      // The next argument is taken whatever it looks like, so "--seed -3" sets the seed to -3.
      value = args[++i];
    } else if (!takesValue && value) {
      return UsageError("option '" + name + "' takes no value");
    }

    // Help and version stop the parse, so later arguments go unchecked; options before them have
    // already been validated and may already have returned a UsageError.
    if (name == "--help" || name == "-h") {
      result.action = CommandLineAction::Help;
      return result;
    } else if (name == "--version") {
      result.action = CommandLineAction::Version;
      return result;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--secure") {
      o.secure = true;
    } else if (name == "--steps") {
      o.steps = ParseInteger(*value);
      // Zero steps is accepted and only negatives are refused; "--seed" below takes any sign.
      if (!o.steps || *o.steps < 0) return UsageError("--steps needs a whole number of 0 or more, not '" + *value + "'");
    } else if (name == "--seed") {
      o.seed = ParseInteger(*value);
      if (!o.seed) return UsageError("--seed needs a whole number, not '" + *value + "'");
    } else if (name == "--input") {
      if (!IsReadableFile(*value)) return UsageError("cannot read the input file '" + *value + "'");
      o.inputFile = AbsolutePath(*value);
    } else if (name == "--frames") {
      // An empty folder name is refused before the file system is asked about it.
      if (value->empty() || !IsWritableFolder(*value))
        return UsageError("cannot write frames into the folder '" + *value + "'");
      o.framesFolder = AbsolutePath(*value);
    } else if (name == "--record") {
      if (!IsWritableFilePath(*value)) return UsageError("cannot write the session into '" + *value + "'");
      o.recordFile = AbsolutePath(*value);
    } else if (name == "--audio") {
      if (!IsWritableFilePath(*value)) return UsageError("cannot write the sound into '" + *value + "'");
      o.audioFile = AbsolutePath(*value);
    } else {
      // The whole argument is quoted, including any "=value" part.
      return UsageError("unknown option '" + arg + "'");
    }
  }
  // With ownGame, the first non-option argument is not consumed and stays as the game's first
  // argument; without one, gamePath keeps its default.
  if (i < args.size() && !ownGame) o.gamePath = AbsolutePath(args[i++]);
  o.gameArguments.assign(args.begin() + static_cast<ptrdiff_t>(i), args.end());
  return result;
}

std::string UsageText() {
  return "Usage: runner [options] GAME [game arguments...]\n"
         "Plays the game stored in GAME (the game data begins at byte 1980000).\n"
         "Without GAME the runner plays the game stored in its own file, or asks for one.\n"
         "\n"
         "Options:\n"
         "  --headless      run without any window; messages go to standard error\n"
         "  --steps N       end the game after N steps\n"
         "  --seed N        start the random generator with seed N\n"
         "  --input FILE    take keyboard, mouse and dialog input from FILE, keyed by step;\n"
         "                  mouse positions are window positions (pixels of the client area)\n"
         "  --frames DIR    write every presented frame into DIR as frame_000001.png, ...\n"
         "  --record FILE   write the session's input into FILE, to play it again with --input\n"
         "  --audio FILE    write what the game plays (sounds, music, CD audio) into FILE as a WAV file,\n"
         "                  in virtual time with --headless, instead of the sound device; a headless\n"
         "                  run is otherwise silent\n"
         "  --secure        secure mode: no native libraries or extension packages, and no files written\n"
         "                  into other folders\n"
         "  -h, --help      show this help and exit\n"
         "  --version       show the version and exit\n"
         "\n"
         "Exit status: 0 the game ended, 1 start-up failed, 2 usage error,\n"
         "3 the game was aborted by a fatal error.\n";
}
