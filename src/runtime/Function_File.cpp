/*
 * Gives game code its file functions on top of POSIX and stdio: binary files held as descriptors
 * in slots 1 to 32, text files held as FILE streams in slots 1 to 32 plus the legacy slot 0, tests
 * on files and folders, wildcard searches, the parts of backslash-style names, program launching,
 * the command line and the environment. Open files and the search state share one RFileState
 * reached through Files(). Names from game code pass through PathOf, or WritablePathOf where a
 * file may be created, before any system call. In secure mode, names with a folder are refused for
 * writing, deleting, renaming, copying, folder creation, and binary opens that write; programs are
 * refused whatever their name. The helpers at the end format reals for text files and parse reals
 * from ini text.
 */
#include "runtime/Function_File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "base/Option_Main.h"
#include "base/Support_File.h"
#include "base/Support_Reset.h"
#include "platform/GamePath.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

// Declared here and called by RegisterFileFunctions, so registering this family registers the
// registry functions too.
void RegisterRegistryFunctions();

namespace {

// Both tables hold one extra entry so that an id indexes its slot directly.
constexpr int kFileSlots = 32;  // binary files 1 to 32; text files 1 to 32 and the legacy file 0
constexpr int kLegacyFile = 0;
// The read functions accept only kReading and the write functions only kWriting; append also opens
// as kWriting.
enum TextState { kClosed = 0, kReading = 1, kWriting = 2 };
// A number in a text file is read as at most this many characters; longer text is no number.
constexpr size_t kMaxNumberText = 64;

// File attribute bits as game code sees them (the fa_ constants).
constexpr int kReadOnly = 1, kHidden = 2, kSysFile = 4, kVolumeId = 8, kDirectory = 16, kArchive = 32;

// Shown when all 32 slots of the asked kind are open.
constexpr char kNoSlotMessage[] = "Cannot open another file (maximum exceeded).";
constexpr char kNotOpenedMessage[] = "File is not opened.";
constexpr char kNotReadingMessage[] = "File is not opened for reading.";
constexpr char kNotWritingMessage[] = "File not opened for writing.";

// Lets FilePtr close its stream on destruction. CloseText releases the pointer first so that the
// result of fclose can be checked.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Owns one descriptor, with -1 meaning none. A move leaves the source at -1, so only one owner
// ever closes a descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  // Moving a descriptor out leaves the source at -1, so the source's destructor does nothing.
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // The self-move check keeps `a = std::move(a)` from closing the descriptor it then keeps.
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  // The destructor closes any descriptor still held, which is how the error paths of FileBinOpen
  // close a half-opened file.
  ~UniqueFd() { Close(); }
  // The raw descriptor, which stays owned by this object.
  int Get() const { return fd_; }
  // A slot counts as open while it holds a non-negative descriptor.
  bool Open() const { return fd_ >= 0; }
  // False when the close failed; the descriptor is gone in either case.
  bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

 private:
  // -1 marks an empty owner.
  int fd_ = -1;
};

// A text slot's state decides which functions accept it; the stream is null while the slot is
// closed.
struct RTextSlot {
  // Starts closed, so every slot is free at first.
  TextState state = kClosed;
  // Owns the stream; it is null while the slot is closed.
  FilePtr file;
};

// Every open file and the wildcard search share this one state.
struct RFileState {
  std::array<UniqueFd, kFileSlots + 1> binary;    // 1 to 32 used
  std::array<RTextSlot, kFileSlots + 1> text;     // 0 the legacy file, 1 to 32 numbered
  // Set only by FileFindFirst when the search found something; FileFindNext returns "" while it is
  // false.
  bool searching = false;
  // Filled and sorted once by FileFindFirst; FileFindNext only walks it.
  std::vector<std::string> found;  // the matches of the active search, in order
  // The index in found of the name file_find_next returns next.
  size_t next = 0;
};

// One state for all the functions here, held in a function-local CRunnerState and reached through
// its operator*.
RFileState& Files() {
  static CRunnerState<RFileState> state;
  // Returns the state held by the CRunnerState.
  return *state;
}

// The program path and arguments that parameter_count and parameter_string report.
struct RCommandLineSeen {
  std::string program;
  std::vector<std::string> arguments;
};
// Filled by SetGameCommandLine and read by parameter_count and parameter_string.
RCommandLineSeen& CommandLine() {
  static RCommandLineSeen commandLine;
  return commandLine;
}

// Marks the result as a string and moves the text in.
void SetText(RValue& result, std::string text) {
  result.kind = ValueKind::String;
  result.string = std::move(text);
}

// Reads the loaded game's secure flag at each call, not once.
bool Secure() { return LoadedGame().secureMode; }

// The Linux path of a name from game code; none for a name no file can have (a byte 0 in it).
std::optional<std::string> PathOf(std::string_view name) {
  // A NUL byte would cut the name short at the system call, so such names get no path.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  return NativePath(name);
}

// The same for a file about to be made: a drive always has its root folder, so the drive's folder is made.
std::optional<std::string> WritablePathOf(std::string_view name) {
  // The path is worked out first, so an invalid name never creates a folder.
  std::optional<std::string> path = PathOf(name);
  // For a name such as "C:data.txt" or "c:\x", the folder RunnerDataFolder()/drive_c is created
  // first, with the letter lower-cased; any error is ignored.
  if (path && name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    std::error_code error;
    std::filesystem::create_directories(
        RunnerDataFolder() + "/drive_" + static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))), error);
  }
  return path;
}

// False for an invalid name, an empty path or a failed stat. The stat follows symbolic links.
bool StatOf(std::string_view name, struct stat& info) {
  const std::optional<std::string> path = PathOf(name);
  return path && !path->empty() && ::stat(path->c_str(), &info) == 0;
}

// ---- Binary files ----

int FreeBinarySlot() {
  // The lowest free slot is used first: with 1 closed and 2 open, the next open gets 1 again.
  for (int id = 1; id <= kFileSlots; ++id)
    if (!Files().binary[id].Open()) return id;
  return -1;
}

// The open binary file with that id; else the message and nullptr.
UniqueFd* BinaryFile(const RValue& id, const char* message = kNotOpenedMessage) {
  // The id is rounded to 32 bits; ids outside 1 to 32 and closed slots both show the message.
  const int32_t slot = Int32Argument(id);
  // Returns the slot's descriptor owner; the caller must not keep it past a close.
  if (slot >= 1 && slot <= kFileSlots && Files().binary[slot].Open()) return &Files().binary[slot];
  ShowRuntimeError(message);
  return nullptr;
}

// Opens a binary file in the lowest free slot and returns the slot id.
void FileBinOpen(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Preset to -1, so every early return reports failure.
  result.SetReal(-1);
  const std::string& name = StringArgument(args[0]);
  // Mode 0 reads, mode 1 writes, and any other value opens for reading and writing.
  const int64_t mode = IntegerArgument(args[1]);
  const int slot = FreeBinarySlot();
  if (slot < 0) return ShowRuntimeError(kNoSlotMessage);
  // Whether the name has a folder decides both the secure refusal and whether O_CREAT is allowed.
  const bool folder = NameHasPath(name);
  // In secure mode, writing through a name with a folder is refused; reading is still allowed.
  if (Secure() && mode != 0 && folder) return ShowRuntimeError("In secure mode you cannot write file " + name);
  // Chooses the access flags from the mode; O_CREAT is added below.
  int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
  // Reading in secure mode creates no empty file in another folder.
  if (!(Secure() && folder)) flags |= O_CREAT;
  // Only a create can need the drive folder made, so only then is WritablePathOf used.
  const std::optional<std::string> path = (flags & O_CREAT) ? WritablePathOf(name) : PathOf(name);
  // O_CLOEXEC keeps the descriptor out of programs started later; 0666 is reduced by the process
  // umask.
  UniqueFd fd(path ? ::open(path->c_str(), flags | O_CLOEXEC, 0666) : -1);
  // Used below to refuse a directory.
  struct stat info;
  // open can succeed on a directory when reading, so directories are refused after the open; on
  // every error path UniqueFd closes what was opened.
  if (!fd.Open() || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode))
    return ShowRuntimeError("Error opening binary file.");
  // Only a fully checked descriptor reaches the slot, which marks it open.
  Files().binary[slot] = std::move(fd);
  // The slot number is the file id game code uses from now on.
  result.SetReal(slot);
}

void FileBinRewrite(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Rewriting needs an open binary file; any other id shows the rewrite message.
  UniqueFd* file = BinaryFile(args[0], "Trying to rewrite unopened file.");
  // Empties the file and moves back to its start; either step failing gives the same error.
  if (file && (::ftruncate(file->Get(), 0) != 0 || ::lseek(file->Get(), 0, SEEK_SET) != 0))
    ShowRuntimeError("Error rewriting file.");
}

void FileBinClose(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Closing needs an open binary file; any other id shows the close message.
  UniqueFd* file = BinaryFile(args[0], "Trying to close unopened file.");
  // Close empties the slot even when close fails, so the slot is free again either way.
  if (file && !file->Close()) ShowRuntimeError("Error closing file.");
}

// The size comes from fstat on the open descriptor.
void FileBinSize(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // On a bad id the message is shown and the result is left as it was.
  UniqueFd* file = BinaryFile(args[0]);
  struct stat info;
  if (!file) return;
  // A failed fstat also leaves the result unchanged.
  if (::fstat(file->Get(), &info) != 0) return ShowRuntimeError("Error retrieving file size.");
  // The size in bytes is returned as a real.
  result.SetReal(static_cast<double>(info.st_size));
}

// The position comes from lseek with offset 0 from the current position, which moves nothing.
void FileBinPosition(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  UniqueFd* file = BinaryFile(args[0]);
  if (!file) return;
  // A negative position means lseek failed.
  const off_t position = ::lseek(file->Get(), 0, SEEK_CUR);
  if (position < 0) return ShowRuntimeError("Error retrieving file size.");
  result.SetReal(static_cast<double>(position));
}

// Moves the file position to an absolute byte offset.
void FileBinSeek(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  UniqueFd* file = BinaryFile(args[0]);
  if (!file) return;
  // A 64-bit offset, checked below.
  const int64_t position = IntegerArgument(args[1]);
  // Negative offsets are refused before lseek; offsets past the end are passed on and are accepted
  // by lseek.
  if (position < 0 || ::lseek(file->Get(), static_cast<off_t>(position), SEEK_SET) < 0)
    ShowRuntimeError("Error seeking.");
}

// Reads one byte, returned as a real from 0 to 255.
void FileBinReadByte(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  UniqueFd* file = BinaryFile(args[0]);
  if (!file) return;
  // The byte to fill; it is stored only after a read of exactly one byte.
  unsigned char byte = 0;
  // The result of read, checked below.
  ssize_t got;
  // Retries when a signal interrupts the read; at the end of the file read gives 0, which counts
  // as an error.
  do got = ::read(file->Get(), &byte, 1);
  while (got < 0 && errno == EINTR);
  // Both the end of the file and a read error give this message.
  if (got != 1) return ShowRuntimeError("Error reading byte.");
  // The byte is stored as an unsigned value from 0 to 255.
  result.SetReal(byte);
}

// Writes one byte at the current position.
void FileBinWriteByte(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  UniqueFd* file = BinaryFile(args[0]);
  if (!file) return;
  // Only the low 8 bits are written: 256 writes 0 and -1 writes 255.
  const unsigned char byte = static_cast<unsigned char>(IntegerArgument(args[1]) & 0xff);
  // The result of write, checked below.
  ssize_t written;
  // Retries when a signal interrupts the write.
  do written = ::write(file->Get(), &byte, 1);
  while (written < 0 && errno == EINTR);
  // Anything other than exactly one byte written shows the error.
  if (written != 1) ShowRuntimeError("Error writing byte.");
}

// ---- Text files ----

enum class TextOpen { Read, Write, Append };

// For each way of opening: the stdio mode, the refusal message in secure mode, and the failure
// message.
struct RTextOpenKind {
  const char* mode;
  const char* secureRefusal;  // nullptr: allowed in secure mode
  const char* failure;
};
// Indexed by TextOpen, so the rows must stay in the order Read, Write, Append.
constexpr RTextOpenKind kTextOpenKinds[] = {
    {"rb", nullptr, "Error opening file for reading."},
    {"wb", "In secure mode you cannot write file ", "Error opening file for writing."},
    {"ab", "In secure mode you cannot append to file ", "Error opening file for appending."},
};

// Opens the file into text slot `slot`; false (with its message, if any) when it cannot.
bool OpenText(int slot, const std::string& name, TextOpen how) {
  // Picks the row for this way of opening.
  const RTextOpenKind& kind = kTextOpenKinds[static_cast<int>(how)];
  // Reading has no refusal message, so only writing and appending through a folder are refused in
  // secure mode.
  if (kind.secureRefusal && Secure() && NameHasPath(name)) {
    ShowRuntimeError(kind.secureRefusal + name);
    return false;
  }
  // Reused below for the directory check.
  struct stat info;
  if (how == TextOpen::Read && !StatOf(name, info)) return false;  // a missing file is no error
  // Writing and appending may create the file, so only they make a drive folder.
  const std::optional<std::string> path = how == TextOpen::Read ? PathOf(name) : WritablePathOf(name);
  // The added "e" is glibc's close-on-exec flag for fopen.
  FilePtr file(path ? std::fopen(path->c_str(), (std::string(kind.mode) + "e").c_str()) : nullptr);
  // A directory is refused like a failed open.
  if (!file || ::fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
    ShowRuntimeError(kind.failure);
    return false;
  }
  // Write and append both become kWriting, since the write functions check only that state.
  Files().text[slot] = {how == TextOpen::Read ? kReading : kWriting, std::move(file)};
  return true;
}

// Closes a text slot and reports a failed fclose.
void CloseText(int slot) {
  // The slot is reached by reference, so the changes below stick.
  RTextSlot& text = Files().text[slot];
  // The pointer is released so that fclose runs here, where its result can be checked.
  FILE* file = text.file.release();
  // The slot is marked closed before the result is checked, so it is free even when fclose fails.
  text.state = kClosed;
  // fclose writes out any buffered text, so failed writes show here.
  if (file != nullptr && std::fclose(file) != 0) ShowRuntimeError("Error closing file.");
}

template <TextOpen How>
void FileTextOpen(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Preset to -1, so a failed open returns -1.
  result.SetReal(-1);
  // The search starts at 1; numbered opens never use the legacy slot 0.
  int slot = 1;
  while (slot <= kFileSlots && Files().text[slot].state != kClosed) ++slot;
  // Shown when all 32 numbered text slots are open.
  if (slot > kFileSlots) return ShowRuntimeError(kNoSlotMessage);
  // OpenText has already shown any message, so a failure only leaves -1.
  if (OpenText(slot, StringArgument(args[0]), How)) result.SetReal(slot);
}

template <TextOpen How>
void FileOpen(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Any current legacy file is closed first, even when the new open then fails, which leaves slot
  // 0 closed.
  if (Files().text[kLegacyFile].state != kClosed) CloseText(kLegacyFile);
  // The legacy open returns nothing to game code; failures show only through OpenText's messages.
  OpenText(kLegacyFile, StringArgument(args[0]), How);
}

void FileTextClose(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The id is rounded to 32 bits like the other ids.
  const int32_t slot = Int32Argument(args[0]);
  // Only ids outside 1 to 32 give an error; closing a closed slot in range does nothing.
  if (slot < 1 || slot > kFileSlots) return ShowRuntimeError("Trying to close unexisting text file.");
  if (Files().text[slot].state != kClosed) CloseText(slot);
}

// Closes the legacy file if one is open; otherwise nothing happens.
void FileClose(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  if (Files().text[kLegacyFile].state != kClosed) CloseText(kLegacyFile);
}

// The numbered text file with that id in `state`, else the message and nullptr.
FILE* NumberedText(const RValue& id, TextState state, const char* message) {
  // The id is rounded to 32 bits before the range check.
  const int32_t slot = Int32Argument(id);
  // The slot must be in the exact state asked for: a file open for writing fails a read check.
  if (slot >= 1 && slot <= kFileSlots && Files().text[slot].state == state) return Files().text[slot].file.get();
  ShowRuntimeError(message);
  return nullptr;
}

// The same check for the legacy slot 0, which takes no id.
FILE* LegacyText(TextState state, const char* message) {
  if (Files().text[kLegacyFile].state == state) return Files().text[kLegacyFile].file.get();
  ShowRuntimeError(message);
  return nullptr;
}

// Reads a byte and pushes it back, so the stream position is unchanged.
int Peek(FILE* file) {
  const int c = std::getc(file);
  if (c != EOF) std::ungetc(c, file);
  return c;
}

// Also true after a read error, since getc then returns EOF as well.
bool AtEnd(FILE* file) { return Peek(file) == EOF; }

// The rest of the line, its end left in the file; false on a failed read. A line longer than the longest
// string gives "String too long." and "", the file left where the string would have ended.
bool ReadRestOfLine(FILE* file, RValue& result) {
  // Collects the characters of the line until a line end or the end of the file.
  std::string line;
  int c;
  // One thread reads the file: no lock per character.
  while ((c = getc_unlocked(file)) != EOF && c != '\r' && c != '\n') {
    // At the string limit the next character is pushed back, so the following read starts where
    // the cut string would have ended.
    if (line.size() == kMaxStringLength) {
      std::ungetc(c, file);
      TextFits(result, line.size() + 1);  // shows the error and makes the result ""
      return !std::ferror(file);
    }
    line += static_cast<char>(c);
  }
  // The line end is pushed back, so file_text_readln is what steps past it.
  if (c != EOF) std::ungetc(c, file);
  // The error flag is checked after the loop, since a read error also ends it with EOF.
  if (std::ferror(file)) return false;
  // Only a complete, error-free line replaces the "" the caller preset.
  SetText(result, std::move(line));
  return true;
}

// Skips past the end of the current line: CR LF, LF or CR.
bool SkipLine(FILE* file) {
  int c;
  // The empty loop body only consumes characters.
  while ((c = getc_unlocked(file)) != EOF && c != '\r' && c != '\n') {
  }
  // "\r\n" is taken as one line end, while a lone "\r" or "\n" is one line end on its own.
  if (c == '\r' && Peek(file) == '\n') std::getc(file);
  return !std::ferror(file);
}

// Whether `text` is a number as the text files write and read them: a sign, digits with at most one decimal
// point, and an exponent with its own sign.
bool IsNumberText(std::string_view text) {
  // i walks the text, and digits counts the digits before and after the point together.
  size_t i = 0, digits = 0;
  // Advances i over a run of digits and returns how many there were.
  auto skipDigits = [&] {
    size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
    return n;
  };
  // A single sign is allowed at the front.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  digits += skipDigits();
  // At most one point: ".5" and "5." pass, but "1.2.3" fails at the final check.
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  // A sign or point with no digit, such as "-" or ".", is no number.
  if (digits == 0) return false;
  // The exponent may have its own sign but needs at least one digit: "1e+3" passes, "1e" fails.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (skipDigits() == 0) return false;
  }
  // Anything left over makes the whole text fail, so "12abc" is no number.
  return i == text.size();
}

// Skips blanks and line ends and reads the number behind them, leaving the file just after it. The end of the
// file reads as 0; other text as a failure.
bool ReadNumber(FILE* file, double& value) {
  // Holds each byte read.
  int c;
  // Every byte up to and including the space is skipped, so tabs, line ends and other control
  // bytes all count as blanks.
  while ((c = std::getc(file)) != EOF && c <= ' ') {
  }
  std::string text;
  // The number ends at the first blank or control byte; collection also stops once the text is
  // longer than kMaxNumberText.
  while (c != EOF && c > ' ' && text.size() <= kMaxNumberText) {
    text += static_cast<char>(c);
    c = std::getc(file);
  }
  // The byte that ended the number is pushed back, so a following read string sees it.
  if (c != EOF) std::ungetc(c, file);
  // Preset to 0, so a read error or a bad number returns 0.
  value = 0;
  if (std::ferror(file)) return false;
  // Only blanks up to the end of the file reads as 0 without an error.
  if (text.empty()) return true;
  if (!IsNumberText(text)) return false;
  // strtod only sees text that IsNumberText has accepted.
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

void FileTextEof(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Returns 1 when no byte is left to read; the file must be open for reading.
  if (FILE* file = NumberedText(args[0], kReading, kNotReadingMessage)) result.SetReal(AtEnd(file) ? 1 : 0);
}

void FileEof(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  // The same test on the legacy file.
  if (FILE* file = LegacyText(kReading, kNotReadingMessage)) result.SetReal(AtEnd(file) ? 1 : 0);
}

template <bool Legacy>
void FileReadString(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Preset to "", so an error leaves an empty string.
  SetText(result, "");
  FILE* file = Legacy ? LegacyText(kReading, "File not opened for reading.")
                      : NumberedText(args[0], kReading, kNotReadingMessage);
  // The line end is left in the file; readln steps past it.
  if (file && !ReadRestOfLine(file, result)) ShowRuntimeError("Error reading string.");
}

template <bool Legacy>
void FileReadReal(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Legacy picks slot 0; otherwise the first argument is the id.
  FILE* file = Legacy ? LegacyText(kReading, "File not opened for reading.")
                      : NumberedText(args[0], kReading, kNotReadingMessage);
  // Stays 0 when the file is not open or the number cannot be read.
  double value = 0;
  if (file && !ReadNumber(file, value)) ShowRuntimeError(Legacy ? "Error reading read." : "Error reading real.");
  // The value is stored even after an error, so a failed read returns 0.
  result.SetReal(value);
}

template <bool Legacy>
void FileReadln(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Skips the rest of the current line, including its line end.
  FILE* file = Legacy ? LegacyText(kReading, "File not opened for reading.")
                      : NumberedText(args[0], kReading, kNotReadingMessage);
  if (file && !SkipLine(file)) ShowRuntimeError("Error reading line.");
}

// Write failures show when the file is closed (its buffer written out).
void Write(FILE* file, std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); }

template <bool Legacy>
void FileWriteString(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The legacy functions have no id, so their text is argument 0 rather than 1.
  FILE* file = Legacy ? LegacyText(kWriting, kNotWritingMessage) : NumberedText(args[0], kWriting, kNotWritingMessage);
  // The text is written as it is, with no line end added.
  if (file) Write(file, StringArgument(args[Legacy ? 0 : 1]));
}

template <bool Legacy>
void FileWriteReal(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Legacy picks slot 0; otherwise the first argument is the id.
  FILE* file = Legacy ? LegacyText(kWriting, kNotWritingMessage) : NumberedText(args[0], kWriting, kNotWritingMessage);
  // Each number is preceded by a space; for example, 3 is written " 3.0000".
  if (file) Write(file, " " + FixedRealText(RealArgument(args[Legacy ? 0 : 1])));
}

template <bool Legacy>
void FileWriteln(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Legacy picks slot 0; otherwise the first argument is the id.
  FILE* file = Legacy ? LegacyText(kWriting, kNotWritingMessage) : NumberedText(args[0], kWriting, kNotWritingMessage);
  // "\r\n" is always written, whatever the platform.
  if (file) Write(file, "\r\n");
}

// ---- Files and folders ----

void FileExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Filled by StatOf, which follows symbolic links.
  struct stat info;
  // Anything that exists and is not a directory counts as a file.
  result.SetReal(StatOf(StringArgument(args[0]), info) && !S_ISDIR(info.st_mode) ? 1 : 0);
}

// The same test, true only for directories.
void DirectoryExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Filled by StatOf, which follows symbolic links.
  struct stat info;
  // True only when the name leads to an existing directory.
  result.SetReal(StatOf(StringArgument(args[0]), info) && S_ISDIR(info.st_mode) ? 1 : 0);
}

// Deletes the file named by the first argument.
void FileDelete(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Read once for both the secure check and the path.
  const std::string& name = StringArgument(args[0]);
  // Secure mode refuses only names with a folder.
  if (Secure() && NameHasPath(name)) return ShowRuntimeError("In Secure mode you cannot delete file " + name);
  // The result of unlink is ignored, so deleting a missing file is silent.
  if (const std::optional<std::string> path = PathOf(name)) ::unlink(path->c_str());
}

// Renames a file without ever replacing an existing target.
void FileRename(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Both names come straight from the arguments.
  const std::string &from = StringArgument(args[0]), &to = StringArgument(args[1]);
  // In secure mode, a folder in either name refuses the rename.
  if (Secure() && (NameHasPath(from) || NameHasPath(to)))
    return ShowRuntimeError("In Secure mode you cannot rename file " + from + " into " + to);
  // Only the target may need its drive folder made.
  const std::optional<std::string> oldPath = PathOf(from), newPath = WritablePathOf(to);
  // An invalid name on either side makes the rename silently do nothing.
  if (!oldPath || !newPath) return;
  // An existing target is never replaced.
  if (::renameat2(AT_FDCWD, oldPath->c_str(), AT_FDCWD, newPath->c_str(), RENAME_NOREPLACE) != 0 && errno == EINVAL) {
    // Used only for the existence test below.
    struct stat info;
    // Plain rename runs only when lstat finds nothing at the target, not even a dangling link. Any
    // other failure is silent.
    if (::lstat(newPath->c_str(), &info) != 0) ::rename(oldPath->c_str(), newPath->c_str());
  }
}

// Copies into a new file beside the target, renamed over it once complete.
bool CopyFile(const std::string& from, const std::string& to) {
  // The source is opened read-only; the descriptor closes itself on every early return.
  UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  // Only regular files are copied; a folder or device source returns false.
  if (!source.Open() || ::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The temporary name sits beside the target, so the final rename stays within one file system.
  std::string temp = to + ".XXXXXX";
  // mkstemp fills in the X's and creates the file; a failure returns false.
  UniqueFd target(::mkstemp(temp.data()));
  if (!target.Open()) return false;
  // Copies the source's permission bits, including the set-id and sticky bits.
  bool ok = ::fchmod(target.Get(), info.st_mode & 07777) == 0;
  // Copies in blocks of 64 KiB.
  std::vector<char> buffer(1 << 16);
  while (ok) {
    // Reads the next block from the source.
    const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
    // A read interrupted by a signal is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes ends the copy normally; a negative result ends it with an error.
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    // Loops until the whole block is written, since write may take only part of it.
    for (ssize_t done = 0; ok && done < got;) {
      // Writes what is left of the block.
      const ssize_t written = ::write(target.Get(), buffer.data() + done, static_cast<size_t>(got - done));
      // A write interrupted by a signal is tried again.
      if (written < 0 && errno == EINTR) continue;
      // A write of 0 bytes counts as a failure, so the loop cannot spin forever.
      ok = written > 0;
      // Only bytes actually written move the position forward.
      done += std::max<ssize_t>(written, 0);
    }
  }
  // The close result is checked before the rename, so a failed close leaves the target untouched.
  ok = target.Close() && ok && ::rename(temp.c_str(), to.c_str()) == 0;
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Copies a file, replacing the target only once the copy is complete.
void FileCopy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const std::string &from = StringArgument(args[0]), &to = StringArgument(args[1]);
  // In secure mode, a folder in either name refuses the copy.
  if (Secure() && (NameHasPath(from) || NameHasPath(to)))
    return ShowRuntimeError("In Secure mode you cannot copy file " + from + " to " + to);
  // Only the target may need its drive folder made.
  const std::optional<std::string> source = PathOf(from), target = WritablePathOf(to);
  // The result of CopyFile is ignored, so a failed copy is silent.
  if (source && target) CopyFile(*source, *target);
}

// Creates a folder along with any missing parent folders.
void DirectoryCreate(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const std::string& name = StringArgument(args[0]);
  // Secure mode refuses only names with a folder.
  if (Secure() && NameHasPath(name)) return ShowRuntimeError("In Secure mode you cannot create directory " + name);
  // Receives any error, which is then ignored.
  std::error_code error;
  // create_directories also makes missing parent folders; an invalid or empty path makes nothing.
  if (const std::optional<std::string> path = PathOf(name); path && !path->empty())
    std::filesystem::create_directories(*path, error);
}

// The attributes of a file as game code sees them: directories, dot-files hidden, files without write
// permission read-only, other files marked for archiving.
std::optional<int> AttributesOf(const std::string& path, std::string_view name) {
  // Filled by stat, or by lstat when stat fails.
  struct stat info;
  // lstat is tried when stat fails, so a dangling link still gets attributes, those of the link
  // itself.
  if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) return std::nullopt;
  // Anything that is not a directory is marked for archiving.
  int attributes = S_ISDIR(info.st_mode) ? kDirectory : kArchive;
  // Names starting with a dot are hidden, except "." and "..": ".git" is hidden, "." and ".." are
  // not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= kHidden;
  // The owner's write bit alone decides read-only.
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
  // The system-file and volume-id bits are never set.
  return attributes;
}

// Returns 1 when any bit of the mask in the second argument is set for the file, 0 when none is,
// and -1 when it cannot be checked.
void FileAttributes(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Preset to -1 for an invalid name or a missing file.
  result.SetReal(-1);
  const std::string& name = StringArgument(args[0]);
  // The path is used for stat; the name is used for the hidden test.
  const std::optional<std::string> path = PathOf(name);
  // An invalid name or an empty path leaves -1.
  if (!path || path->empty()) return;
  // The hidden test needs only the last part of the name, after "\", "/" or ":".
  const size_t last = name.find_last_of("\\/:");
  const std::optional<int> attributes =
      AttributesOf(*path, last == std::string::npos ? std::string_view(name) : std::string_view(name).substr(last + 1));
  // For example, "saves/.cfg" with mask 2 gives 1, because its name starts with a dot.
  if (attributes) result.SetReal((*attributes & static_cast<int>(IntegerArgument(args[1]))) != 0 ? 1 : 0);
}

// Only ASCII letters change case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Wildcards as the file search matches them, ignoring letter case: '*' any run of characters, '?' any one.
bool MatchesMask(std::string_view name, std::string_view mask) {
  // "*.*" matches every name, even one without a dot.
  if (mask == "*.*") return true;
  // starMask is the position of the last '*' seen in the mask, and starName the name position that
  // star has reached.
  size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    // '?' matches any one character; other characters must be equal ignoring case.
    if (m < mask.size() && (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      // A mismatch with no star before it ends the match.
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The match holds only when the whole mask was used. For example, "a*.t?t" matches "ABC.txt":
  // the star takes "BC", '?' takes 'x'.
  return m == mask.size();
}

// Every entry of the mask's folder that matches it and whose special attributes are all asked for, in the
// order of their names ignoring case.
std::vector<std::string> FindFiles(std::string_view mask, int attributes) {
  // Unlike the name-part functions, the search splits on both "/" and "\".
  const size_t split = mask.find_last_of("\\/");
  // The folder part keeps its trailing separator.
  std::string_view folderPart = split == std::string_view::npos ? std::string_view() : mask.substr(0, split + 1);
  // The pattern is what follows the last separator.
  const std::string_view pattern = split == std::string_view::npos ? mask : mask.substr(split + 1);
  // A mask with no folder searches the working folder.
  const std::optional<std::string> folderPath = PathOf(folderPart.empty() ? "." : folderPart);
  // Empty until the folder is read.
  std::vector<std::string> names;
  // A mask that ends in a separator has no pattern and finds nothing.
  if (pattern.empty() || !folderPath) return names;
  // closedir runs when the listing goes out of scope.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderPath->c_str()), ::closedir);
  // A folder that cannot be opened finds nothing.
  if (!dir) return names;
  // Special attributes that were not asked for exclude an entry. With 0, folders, dot-files and
  // "." and ".." are all left out; 16 lets folders in. Read-only and archive never filter.
  const int excluded = ~attributes & (kHidden | kSysFile | kVolumeId | kDirectory);
  // readdir returns entries in no set order, so they are sorted below.
  while (const dirent* entry = ::readdir(dir.get())) {
    // The entry's name, without its folder.
    const std::string name = entry->d_name;
    // Names that do not match are skipped before any stat.
    if (!MatchesMask(name, pattern)) continue;
    // Attributes come from the full path, while the hidden test uses the bare name.
    const std::optional<int> found = AttributesOf(*folderPath + "/" + name, name);
    // Entries whose attributes cannot be read are dropped.
    if (found && (*found & excluded) == 0) names.push_back(name);
  }
  // Sorted ignoring case; std::sort is not stable, so names that differ only in case may come in
  // either order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Upper(x) < Upper(y); });
  });
  // Empty when nothing matched.
  return names;
}

// Returns the next name of the current search.
void FileFindNext(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  RFileState& files = Files();
  // Gives "" when no search is active or every name was returned.
  SetText(result, files.searching && files.next < files.found.size() ? files.found[files.next++] : "");
}

// Starts a new search and returns its first name.
void FileFindFirst(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, RValue* args) {
  RFileState& files = Files();
  // Replaces any earlier search, whether or not it was closed.
  files.found = FindFiles(StringArgument(args[0]), static_cast<int>(IntegerArgument(args[1])));
  // Starts again at the first name found.
  files.next = 0;
  // A search that found nothing is not active, so file_find_next gives "".
  files.searching = !files.found.empty();
  // Returns the first name through FileFindNext, which also moves next to 1.
  FileFindNext(self, other, argc, result, args);
}

// Ends the search and drops the names found.
void FileFindClose(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RFileState& files = Files();
  files.searching = false;
  // The list is emptied; next is reset by the next FileFindFirst.
  files.found.clear();
}

// ---- File names: only "\" and ":" separate ----

// The 0-based position of the last of `delimiters` in `name`, or npos.
size_t LastOf(std::string_view name, const char* delimiters) { return name.find_last_of(delimiters); }

// Everything after the last "\" or ":": "C:\games\a.txt" gives "a.txt".
std::string NamePart(std::string_view name) {
  // The position of the last separator, or npos when there is none.
  const size_t at = LastOf(name, "\\:");
  // With no separator the whole name is returned.
  return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

// Everything up to and including the last separator: "C:\games\a.txt" gives "C:\games\".
std::string PathPart(std::string_view name) {
  const size_t at = LastOf(name, "\\:");
  // With no separator the result is "".
  return std::string(at == std::string_view::npos ? std::string_view() : name.substr(0, at + 1));
}

// Like PathPart, but without the trailing backslash unless it follows ":" or another backslash.
std::string DirPart(std::string_view name) {
  // npos + 1 wraps around to 0, so a name without a separator gives "".
  size_t length = LastOf(name, "\\:") + 1;  // 0 when there is none
  // "C:\games\a.txt" gives "C:\games", while "C:\a.txt" keeps "C:\" because the backslash follows
  // ':'.
  if (length > 1 && name[length - 1] == '\\' && name[length - 2] != '\\' && name[length - 2] != ':') --length;
  return std::string(name.substr(0, length));
}

std::string DrivePart(std::string_view name) {
  // A drive letter gives its first two characters: "C:\x" gives "C:".
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
  // A name that starts with neither a drive nor two backslashes has no drive.
  if (name.size() < 2 || name[0] != '\\' || name[1] != '\\') return "";
  // "\\server\share": up to, not including, the fourth backslash.
  size_t i = 2, separators = 0;
  // For "\\server\share\dir" the loop stops on the backslash after "share", which is stepped back
  // over below, giving "\\server\share".
  while (i + 1 < name.size() && separators < 2) {
    // Counts the backslashes after the first two.
    if (name[i] == '\\') ++separators;
    // i stops on the second backslash after the first two.
    if (separators < 2) ++i;
  }
  // The backslash that ended the loop is not included.
  if (name[i] == '\\') --i;
  // With no further backslash the loop runs to the last character, and the whole name is returned.
  return std::string(name.substr(0, i + 1));
}

std::string ExtPart(std::string_view name) {
  // '.' is searched together with the separators, so only a dot after the last separator starts an
  // extension: "a.tar.gz" gives ".gz", and "a.b\c" gives "".
  const size_t at = LastOf(name, ".\\:");
  // The extension keeps its dot.
  return at != std::string_view::npos && name[at] == '.' ? std::string(name.substr(at)) : "";
}

// Replaces the extension, or adds one when there is none.
std::string ChangeExt(std::string_view name, std::string_view ext) {
  const size_t at = LastOf(name, ".\\:");
  // "a.txt" with ".png" gives "a.png"; "dir.d\file" with ".x" gives "dir.d\file.x".
  const size_t keep = at != std::string_view::npos && name[at] == '.' ? at : name.size();
  // The new extension is added as given, dot included or not.
  return std::string(name.substr(0, keep)) + std::string(ext);
}

// One wrapper serves every name-part function.
template <std::string (*Part)(std::string_view)>
void FilenamePart(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Returns the chosen part of the first argument.
  SetText(result, Part(StringArgument(args[0])));
}

void FilenameChangeExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Both strings come straight from the arguments.
  const std::string &name = StringArgument(args[0]), &ext = StringArgument(args[1]);
  // The total length is summed in 64 bits and checked before the new name is built; TextFits
  // handles the message when it is too long.
  if (TextFits(result, uint64_t{name.size()} + ext.size())) SetText(result, ChangeExt(name, ext));
}

// ---- Programs, command line, environment ----

// The program to start: a name with a folder through the path helper; a bare name that is a file of the
// working folder as that file; any other bare name as it is, searched along PATH.
std::optional<std::string> ProgramPath(const std::string& program) {
  // An invalid name or an empty path gives no program.
  const std::optional<std::string> path = PathOf(program);
  if (!path || path->empty()) return std::nullopt;
  // A name with a folder is used through the path helper.
  if (NameHasPath(program)) return path;
  struct stat info;
  // The "./" prefix gives a bare name found in the working folder a folder of its own, so that
  // file is the one started.
  return ::stat(path->c_str(), &info) == 0 ? "./" + *path : program;
}

bool RefusedProgram(const std::string& program) {
  // Outside secure mode every program may run.
  if (!Secure()) return false;
  // Secure mode refuses every program, with or without a folder.
  ShowRuntimeError("In Secure mode you cannot execute program " + program);
  return true;
}

// Starts a program with the arguments in the second argument.
void ExecuteProgram(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Used for the refusal check and the messages.
  const std::string& program = StringArgument(args[0]);
  // RefusedProgram has already shown the message.
  if (RefusedProgram(program)) return;
  // No path means the name was invalid.
  const std::optional<std::string> path = ProgramPath(program);
  // Passed on as one string.
  const std::string& arguments = StringArgument(args[1]);
  // Arguments that contain a NUL byte are refused. The third argument goes to RunProgram as a flag
  // with the 0.5 threshold.
  if (!path || arguments.find('\0') != std::string::npos ||
      !RunProgram(*path, arguments, "", RealArgument(args[2]) >= 0.5))
    ShowRuntimeError("Cannot execute " + program);
}

// Opens a file or address through the shell.
void ExecuteShell(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Used for the refusal check and the messages.
  const std::string& program = StringArgument(args[0]);
  // RefusedProgram has already shown the message.
  if (RefusedProgram(program)) return;
  // Text containing "://", or starting with "mailto:", is an address and is not turned into a file
  // path.
  const bool address = program.find("://") != std::string::npos || program.starts_with("mailto:");
  // Everything else goes through PathOf.
  const std::optional<std::string> path = address ? std::optional(program) : PathOf(program);
  // Passed on as one string.
  const std::string& arguments = StringArgument(args[1]);
  // An invalid name, an empty path, a NUL in the arguments or a failed open all give the same
  // message.
  if (!path || path->empty() || arguments.find('\0') != std::string::npos || !OpenWithShell(*path, arguments, ""))
    ShowRuntimeError("Cannot execute " + program);
}

// Counts only the arguments, not the program itself.
void ParameterCount(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  // The count of stored arguments.
  result.SetReal(static_cast<double>(CommandLine().arguments.size()));
}

// Returns one entry of the stored command line.
void ParameterString(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // A 64-bit index, so large values are compared safely below.
  const int64_t n = IntegerArgument(args[0]);
  // Read-only access to the stored command line.
  const RCommandLineSeen& commandLine = CommandLine();
  // Index 0 is the program, converted by ToGamePath. With three arguments, 3 gives the last one,
  // while 4 and -1 give "".
  if (n == 0) SetText(result, ToGamePath(commandLine.program));
  else if (n > 0 && static_cast<uint64_t>(n) <= commandLine.arguments.size()) SetText(result, commandLine.arguments[n - 1]);
  else SetText(result, "");
}

// Returns the value of an environment variable, or "" when it is not set.
void EnvironmentGetVariable(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::string& name = StringArgument(args[0]);
  // A name containing a NUL byte would be cut short by getenv, so it gives "".
  const char* value = name.find('\0') == std::string::npos ? std::getenv(name.c_str()) : nullptr;
  // A variable that is not set also gives "".
  SetText(result, value != nullptr ? value : "");
}

// Each row gives the script name, the function and the argument count.
constexpr FunctionDefinition kFileFunctions[] = {
    {"file_bin_open", FileBinOpen, 2},
    {"file_bin_rewrite", FileBinRewrite, 1},
    {"file_bin_close", FileBinClose, 1},
    {"file_bin_size", FileBinSize, 1},
    {"file_bin_position", FileBinPosition, 1},
    {"file_bin_seek", FileBinSeek, 2},
    {"file_bin_read_byte", FileBinReadByte, 1},
    {"file_bin_write_byte", FileBinWriteByte, 2},
    {"file_text_open_read", FileTextOpen<TextOpen::Read>, 1},
    {"file_text_open_write", FileTextOpen<TextOpen::Write>, 1},
    {"file_text_open_append", FileTextOpen<TextOpen::Append>, 1},
    {"file_text_close", FileTextClose, 1},
    {"file_text_eof", FileTextEof, 1},
    {"file_text_read_string", FileReadString<false>, 1},
    {"file_text_read_real", FileReadReal<false>, 1},
    {"file_text_readln", FileReadln<false>, 1},
    {"file_text_write_string", FileWriteString<false>, 2},
    {"file_text_write_real", FileWriteReal<false>, 2},
    {"file_text_writeln", FileWriteln<false>, 1},
    {"file_open_read", FileOpen<TextOpen::Read>, 1},
    {"file_open_write", FileOpen<TextOpen::Write>, 1},
    {"file_open_append", FileOpen<TextOpen::Append>, 1},
    {"file_close", FileClose, 0},
    {"file_eof", FileEof, 0},
    {"file_read_string", FileReadString<true>, 0},
    {"file_read_real", FileReadReal<true>, 0},
    {"file_readln", FileReadln<true>, 0},
    {"file_write_string", FileWriteString<true>, 1},
    {"file_write_real", FileWriteReal<true>, 1},
    {"file_writeln", FileWriteln<true>, 0},
    {"file_exists", FileExists, 1},
    {"file_delete", FileDelete, 1},
    {"file_rename", FileRename, 2},
    {"file_copy", FileCopy, 2},
    {"directory_exists", DirectoryExists, 1},
    {"directory_create", DirectoryCreate, 1},
    {"file_find_first", FileFindFirst, 2},
    {"file_find_next", FileFindNext, 0},
    {"file_find_close", FileFindClose, 0},
    {"file_attributes", FileAttributes, 2},
    {"filename_name", FilenamePart<NamePart>, 1},
    {"filename_path", FilenamePart<PathPart>, 1},
    {"filename_dir", FilenamePart<DirPart>, 1},
    {"filename_drive", FilenamePart<DrivePart>, 1},
    {"filename_ext", FilenamePart<ExtPart>, 1},
    {"filename_change_ext", FilenameChangeExt, 2},
    {"execute_program", ExecuteProgram, 3},
    {"execute_shell", ExecuteShell, 2},
    {"parameter_count", ParameterCount, 0},
    {"parameter_string", ParameterString, 1},
    {"environment_get_variable", EnvironmentGetVariable, 1},
};

}  // namespace

// "/" or "\" anywhere counts as a folder, as does a drive letter with ':': "save.txt" has none,
// "C:save.txt" has one.
bool NameHasPath(std::string_view name) {
  return name.find_first_of("\\/") != std::string_view::npos ||
         (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])));
}

// The stored command line is replaced as a whole.
void SetGameCommandLine(std::string programPath, std::vector<std::string> arguments) {
  CommandLine() = {std::move(programPath), std::move(arguments)};
}

// Writes a real with at most `precision` significant digits. NaN, infinities and zero are handled
// first, so printf's own spellings never appear.
std::string GeneralRealText(double x, int precision) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  char buffer[64];
  // A 64-byte buffer is enough for %g with the precisions used here.
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, x);
  std::string text = buffer;
  const size_t e = text.find('e');
  // Without an exponent the %g text is used as it is.
  if (e == std::string::npos) return text;
  // "1.5e-05" is written "1.5E-5", "1e+15" "1E15".
  std::string exponent = text.substr(e + 2);
  // Leading zeros of the exponent are removed, but one digit is always kept.
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  // The exponent's sign is kept only when negative.
  return text.substr(0, e) + "E" + (text[e + 1] == '-' ? "-" : "") + exponent;
}

// Writes a real with 10 significant digits and always 4 decimals, for the text files.
std::string FixedRealText(double x) {
  constexpr int kDigits = 10, kDecimals = 4;
  // NaN and infinities use the general form.
  if (!std::isfinite(x)) return GeneralRealText(x, kDigits);
  char buffer[400];
  // Printing in scientific form first gives the decimal exponent after rounding to 10 digits.
  std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, x);
  // Reads the exponent back from the text after 'e'.
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  // Values of 1E10 and above use the general form, such as "1.234567891E10".
  if (exponent >= kDigits) return GeneralRealText(x, kDigits);
  // The integer digits count against the significant ones; the decimals left over are padded with zeros.
  const int decimals = std::clamp(kDigits - (exponent + 1), 0, kDecimals);
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  std::string text = buffer;
  // With no decimals %f prints no point, so one is added before the zero padding.
  if (decimals == 0) text += '.';
  // Pads to exactly four decimals.
  text.append(static_cast<size_t>(kDecimals - decimals), '0');
  // A negative value that rounds to zero loses its sign: -0.00001 is written "0.0000".
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

// Reads a real leniently: '.' or ',' is the decimal point, each '-' flips the sign of the mantissa
// or, after 'E', of the exponent. Any other character, including '+' and blanks, ends the number:
// "-1,5e2" gives -150 and "--3" gives 3.
double ReadIniReal(std::string_view text) {
  constexpr long kMaxExponent = 100000;  // far beyond the range of a real either way
  // long double holds the digits read so far, for more room than double.
  long double sum = 0, scale = 1;
  long exponent = 0;
  int mantissaSign = 1, exponentSign = 1;
  bool fraction = false, exponentMark = false;
  // Reads one character at a time until one does not fit.
  for (const char c : text) {
    if (c == '.' || c == ',') {
      // A second point, or one after the exponent mark, ends the number.
      if (exponentMark || fraction) break;
      fraction = true;
    } else if (c == 'E' || c == 'e') {
      // A second exponent mark ends the number.
      if (exponentMark) break;
      exponentMark = true;
    } else if (c == '-') {
      (exponentMark ? exponentSign : mantissaSign) *= -1;
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      // Exponent digits are capped at kMaxExponent, so a long run of digits cannot overflow the
      // long.
      if (exponentMark) {
        exponent = std::min(exponent * 10 + digit, kMaxExponent);
      } else if (fraction) {
        // Each decimal digit is worth a tenth of the one before it.
        scale /= 10;
        sum += digit * scale;
      } else {
        // Integer digits shift the sum left one place.
        sum = sum * 10 + digit;
      }
    } else {
      break;
    }
  }
  // 0 times a power too large for the type is still 0.
  if (sum == 0) return 0;
  // The sign, mantissa and power are combined in long double, then narrowed to double.
  return static_cast<double>(mantissaSign * sum * std::pow(10.0L, static_cast<long double>(exponentSign * exponent)));
}

// Registering the file family also registers the registry functions.
void RegisterFileFunctions() {
  // Adds every row of kFileFunctions to the script's functions.
  RegisterFunctions(kFileFunctions);
  // Registers the registry family through the function declared near the top.
  RegisterRegistryFunctions();
}
