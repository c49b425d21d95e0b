/*
 * Turns the script's CD functions into command strings for the platform's CD device and reads back
 * the text replies. Nothing is cached: each helper first reopens the device, then asks whether a
 * disc is present before it queries or commands. Between calls the time format is left at tmsf.
 * Millisecond queries switch the format, ask, and then set tmsf again, so track numbers and the
 * parsing of positions can rely on it. Small templates adapt the plain helpers to the script's
 * call signature, and the table at the end binds each script name to one of them.
 */
#include "sound/Support_CD.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "script/Code_Function.h"

namespace {

// A CD reply is read into a buffer of 20 characters, MCI_command's into one of 256.
constexpr size_t kCdReplyLength = 19;
// One character less than the buffer holds, leaving room for the terminator.
constexpr size_t kCommandReplyLength = 255;

// The reply is cut at its first NUL and at `length` characters; when there is no NUL, find returns
// npos and the length limit alone applies.
std::string Reply(std::string_view command, size_t length) {
  std::string reply = Platform().Cd().Send(command);
  reply = reply.substr(0, std::min(reply.find('\0'), length));
  return reply;
}

std::string Send(std::string_view command) { return Reply(command, kCdReplyLength); }

// The number the reply's digits make, every other character skipped; 0 without a digit.
int64_t Number(std::string_view reply) {
  // Digits are read in order, so "02:15" gives 215. Once n is near the int64 limit, further digits
  // are skipped.
  int64_t n = 0;
  for (char c : reply)
    if (c >= '0' && c <= '9' && n < INT64_MAX / 10 - 9) n = n * 10 + (c - '0');
  return n;
}

std::string Text(int64_t n) { return std::to_string(n); }

void OpenDevice() { Send("open cdaudio"); }
void TmsfFormat() { Send("set cdaudio time format tmsf wait"); }

int64_t CdNumber() {
  OpenDevice();
  return CdPresent() ? Number(Send("status cdaudio number of tracks")) : 0;
}

bool CdPaused() {
  OpenDevice();
  if (!CdPresent()) return false;
  return Send("status cdaudio mode") == "paused" || Send("status cdaudio mode") == "stopped";
}

int64_t CdTrack() {
  OpenDevice();
  TmsfFormat();
  // In tmsf format the position reads like "03:02:15:00", and its first two characters are the
  // track, here 3.
  return CdPresent() ? Number(Send("status cdaudio position").substr(0, 2)) : 0;
}

// A query in milliseconds: the format set by `format`, the query when a disc is there, tmsf again after.
int64_t MillisecondQuery(std::string_view format, const std::string& query) {
  Send(format);
  const int64_t result = CdPresent() ? Number(Send(query)) : 0;
  TmsfFormat();
  return result;
}

int64_t CdLength() {
  OpenDevice();
  return MillisecondQuery("set cdaudio time format ms wait", "status cdaudio length wait");
}

int64_t CdTrackLength(int64_t n) {
  OpenDevice();
  // The track number is checked against the disc's track count; 0 outside 1 to that count.
  if (n < 1 || n > CdNumber()) return 0;
  return MillisecondQuery("set cdaudio time format milliseconds wait", "status cdaudio length track " + Text(n));
}

int64_t CdPosition() {
  OpenDevice();
  return MillisecondQuery("set cdaudio time format milliseconds wait", "status cdaudio position");
}

int64_t CdTrackPosition() {
  OpenDevice();
  TmsfFormat();
  if (!CdPresent()) return 0;
  const std::string position = Send("status cdaudio position");
  // In "tt:mm:ss:ff" the minutes start at index 3 and the seconds at index 6. A reply too short
  // for a field gives 0 for it.
  const auto field = [&](size_t at) { return at < position.size() ? Number(position.substr(at, 2)) : 0; };
  // "03:02:15:00" gives 2 * 60000 + 15 * 1000 = 135000 ms from the start of the track.
  return field(3) * 60000 + field(6) * 1000;
}

// Plays from `position` when the disc plays, else moves there; the format of `position` is set by the caller.
void MoveTo(const std::string& position) {
  // A playing disc keeps playing from the new place, while a stopped or paused one only seeks
  // there.
  Send((CdPlaying() ? "play cdaudio from " : "seek cdaudio to ") + position);
  Send("set cdaudio time format tmsf");
}

void CdSetPosition(int64_t ms) {
  if (!CdPresent()) return;
  Send("set cdaudio time format milliseconds wait");
  MoveTo(Text(ms));
}

void CdSetTrackPosition(int64_t ms) {
  if (!CdPresent()) return;
  const int64_t track = CdTrack();
  if (track == 0) return;
  // Track 3 with ms = 135500 gives "3:2:15". The frames field is left out, so anything under a
  // second is dropped.
  const std::string position = Text(track) + ":" + Text(ms / 60000) + ":" + Text(ms % 60000 / 1000);
  TmsfFormat();
  MoveTo(position);
}

void CdDoor(std::string_view state) {
  OpenDevice();
  Send("set cdaudio door " + std::string(state));
}

// ---- The script's functions ----

double Truth(bool b) { return b ? 1.0 : 0.0; }

// Closing first makes the next open start the device afresh.
void CdInitFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  Send("close cdaudio");
  OpenDevice();
}

// The script gets 1.0 for true and 0.0 for false.
template <bool (*Query)()>
void TruthQuery(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(Truth(Query()));
}

template <int64_t (*Query)()>
void NumberQuery(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(static_cast<double>(Query()));
}

template <void (*Operation)()>
void Command(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  Operation();
}

template <void (*Operation)(int64_t)>
void CommandWith(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The table declares one argument, so only args[0] is read.
  Operation(IntegerArgument(args[0]));
}

void CdTrackLengthFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(CdTrackLength(IntegerArgument(args[0]))));
}

void CdPlayFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CdPlay(IntegerArgument(args[0]), IntegerArgument(args[1]));
}

void OpenDoor() { CdDoor("open"); }
void CloseDoor() { CdDoor("closed"); }

void MciCommand(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The raw command string goes to the device, and up to 255 characters of the reply come back as
  // a string.
  result = RValue(Reply(StringArgument(args[0]), kCommandReplyLength));
}

// Each entry holds the script name, the handler and the argument count.
constexpr FunctionDefinition kCdFunctions[] = {
    {"cd_init", CdInitFunction, 0},
    {"cd_present", TruthQuery<CdPresent>, 0},
    {"cd_number", NumberQuery<CdNumber>, 0},
    {"cd_playing", TruthQuery<CdPlaying>, 0},
    {"cd_paused", TruthQuery<CdPaused>, 0},
    {"cd_track", NumberQuery<CdTrack>, 0},
    {"cd_length", NumberQuery<CdLength>, 0},
    {"cd_track_length", CdTrackLengthFunction, 1},
    {"cd_position", NumberQuery<CdPosition>, 0},
    {"cd_track_position", NumberQuery<CdTrackPosition>, 0},
    {"cd_play", CdPlayFunction, 2},
    {"cd_stop", Command<CdStop>, 0},
    {"cd_pause", Command<CdPause>, 0},
    {"cd_resume", Command<CdResume>, 0},
    {"cd_set_position", CommandWith<CdSetPosition>, 1},
    {"cd_set_track_position", CommandWith<CdSetTrackPosition>, 1},
    {"cd_open_door", Command<OpenDoor>, 0},
    {"cd_close_door", Command<CloseDoor>, 0},
    {"MCI_command", MciCommand, 1},
};

}  // namespace

void RegisterCdFunctions() { RegisterFunctions(kCdFunctions); }

bool CdPresent() {
  OpenDevice();
  return Send("status cdaudio media present") == "true";
}

bool CdPlaying() {
  OpenDevice();
  return CdPresent() && Send("status cdaudio mode") == "playing";
}

// The format is set to tmsf so that the numbers in the play command are read as track numbers.
void CdPlay(int64_t first, int64_t last) {
  if (!CdPresent()) return;
  TmsfFormat();
  // A range with first after last plays nothing.
  if (first > last) return;
  first = std::max<int64_t>(first, 1);
  // With 10 tracks, first = 2 and last = 4 send "play cdaudio from 2 to 5", which stops where
  // track 5 begins. When last reaches the final track, play runs to the end of the disc.
  if (last < CdNumber()) Send("play cdaudio from " + Text(first) + " to " + Text(last + 1));
  else Send("play cdaudio from " + Text(first));
}

void CdStop() {
  if (CdPresent()) Send("stop cdaudio");
}

void CdPause() {
  if (CdPresent()) Send("pause cdaudio");
}

void CdResume() {
  if (CdPresent()) Send("play cdaudio");
}
