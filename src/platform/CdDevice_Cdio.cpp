// A CD drive through libcdio: the commands of the device "cdaudio" over the disc's table of contents, and its
// audio read as CD-DA sectors, 44.1 kHz 16-bit stereo, streamed to the sound output beside the mix.
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/CdDevice.h"

namespace {

constexpr int64_t kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;  // stereo frames of 16-bit samples
constexpr int64_t kSectorsPerSecond = CDIO_CD_FRAMES_PER_SEC;
constexpr int64_t kSectorsPerMinute = 60 * kSectorsPerSecond;
// Audio read ahead of the position while playing: enough to ride out a slow read, little enough that a
// new position is heard at once.
constexpr int64_t kReadAheadFrames = 2 * AudioOutput::kSampleRate;
constexpr int64_t kSectorsPerRead = 25;
// How long a position following the output waits for audio being read before it leaves a gap.
constexpr auto kLongestWait = std::chrono::seconds(2);
// A number in a command has at most this many digits; more is refused rather than overflowing.
constexpr size_t kMaxDigits = 9;

struct CdioCloser {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

struct RTrack {
  int number = 0;
  int64_t start = 0;  // sector
  bool audio = true;
  bool operator==(const RTrack&) const = default;
};

// The disc's table of contents: its tracks in order and the sector after the last one.
struct RDisc {
  std::vector<RTrack> tracks;
  int64_t end = 0;
  bool operator==(const RDisc&) const = default;

  int64_t StartFrame() const { return tracks.front().start * kFramesPerSector; }
  int64_t EndFrame() const { return end * kFramesPerSector; }
  // The track the sector lies in (the first one for a sector before it).
  size_t TrackAt(int64_t sector) const {
    const auto after = std::upper_bound(tracks.begin(), tracks.end(), sector,
                                        [](int64_t s, const RTrack& t) { return s < t.start; });
    return after == tracks.begin() ? 0 : static_cast<size_t>(after - tracks.begin() - 1);
  }
  const RTrack* Track(int64_t number) const {
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const RTrack& t) { return t.number == number; });
    return it == tracks.end() ? nullptr : &*it;
  }
  int64_t TrackEnd(size_t index) const { return index + 1 < tracks.size() ? tracks[index + 1].start : end; }
  bool IsAudio(int64_t sector) const { return tracks[TrackAt(sector)].audio; }
};

// The table of contents as libcdio gives it, when it makes sense: at least one track, tracks starting in
// order and ending before the end of the disc. A damaged image gives nothing.
std::optional<RDisc> ReadDisc(CdIo_t* cdio) {
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
      first + count - 1 > CDIO_CD_MAX_TRACKS)
    return std::nullopt;
  RDisc disc;
  for (int number = first; number < first + count; ++number) {
    const lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(number));
    if (start == CDIO_INVALID_LSN || start < 0 || (!disc.tracks.empty() && start <= disc.tracks.back().start))
      return std::nullopt;
    const bool audio = cdio_get_track_format(cdio, static_cast<track_t>(number)) == TRACK_FORMAT_AUDIO;
    disc.tracks.push_back({number, start, audio});
  }
  const lsn_t end = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (end == CDIO_INVALID_LSN || end <= disc.tracks.back().start) return std::nullopt;
  disc.end = end;
  return disc;
}

// Sectors [first, first + count) as interleaved samples; silence for data sectors and for what cannot be read.
std::vector<int16_t> ReadSectors(CdIo_t* cdio, const RDisc& disc, int64_t first, int64_t count) {
  std::vector<int16_t> samples(static_cast<size_t>(count * kFramesPerSector * 2), 0);
  for (int64_t at = first; at < first + count;) {
    int64_t run = at;
    while (run < first + count && disc.IsAudio(run) == disc.IsAudio(at)) ++run;
    if (cdio != nullptr && disc.IsAudio(at) &&
        cdio_read_audio_sectors(cdio, samples.data() + (at - first) * kFramesPerSector * 2, static_cast<lsn_t>(at),
                                static_cast<uint32_t>(run - at)) != DRIVER_OP_SUCCESS)
      std::fill_n(samples.begin() + (at - first) * kFramesPerSector * 2, (run - at) * kFramesPerSector * 2, 0);
    at = run;
  }
  return samples;
}

enum class Mode { kStopped, kPlaying, kPaused };

// The audio of the disc being played: the position and where playing ends (in frames from the disc's
// start), the audio read ahead of the position by a thread of its own, and the pull through which the output
// plays it and so moves the position.
class CCdStream {
 public:
  CCdStream(std::string source, CdPacing pacing) : source_(std::move(source)), pacing_(pacing) {
    reader_ = std::thread([this] { ReadAhead(); });
  }
  ~CCdStream() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    reader_.join();
  }

  // A new disc, or none: stopped at its start.
  void SetDisc(std::shared_ptr<const RDisc> disc) {
    std::lock_guard<std::mutex> guard(lock_);
    disc_ = std::move(disc);
    mode_ = Mode::kStopped;
    MoveTo(disc_ ? disc_->StartFrame() : 0);
  }

  Mode CurrentMode() {
    std::lock_guard<std::mutex> guard(lock_);
    return mode_;
  }
  int64_t Position() {
    std::lock_guard<std::mutex> guard(lock_);
    return position_;
  }
  int64_t End() {
    std::lock_guard<std::mutex> guard(lock_);
    return end_;
  }

  // Plays from `from` (where it is when not given) to `to`.
  void Play(std::optional<int64_t> from, int64_t to) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (from && *from != position_) MoveTo(*from);
      end_ = to;
      mode_ = position_ < end_ ? Mode::kPlaying : Mode::kStopped;
    }
    wake_.notify_all();
  }
  void Pause() {
    std::lock_guard<std::mutex> guard(lock_);
    if (mode_ == Mode::kPlaying) mode_ = Mode::kPaused;
  }
  void Stop() {
    std::lock_guard<std::mutex> guard(lock_);
    mode_ = Mode::kStopped;
  }
  void Seek(int64_t frame) {
    std::lock_guard<std::mutex> guard(lock_);
    mode_ = Mode::kStopped;
    MoveTo(frame);
  }

  // The output's pull: the next frames played, moving the position; silence where nothing plays.
  void Pull(std::span<float> stereo) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    std::unique_lock<std::mutex> guard(lock_);
    size_t done = 0;
    while (done < stereo.size() && mode_ == Mode::kPlaying) {
      if (position_ >= end_) {
        mode_ = Mode::kStopped;
        break;
      }
      if (ahead_.empty()) {
        if (pacing_ == CdPacing::kRealTime) break;
        wake_.notify_all();
        if (!delivered_.wait_for(guard, kLongestWait, [&] { return !ahead_.empty() || quit_; }) || quit_) break;
        continue;
      }
      const size_t n = std::min({stereo.size() - done, ahead_.size(), static_cast<size_t>(end_ - position_) * 2});
      const auto played = ahead_.begin() + static_cast<std::ptrdiff_t>(n);
      std::transform(ahead_.begin(), played, stereo.begin() + static_cast<std::ptrdiff_t>(done),
                     [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
      ahead_.erase(ahead_.begin(), played);
      position_ += static_cast<int64_t>(n / 2);
      done += n;
    }
    if (mode_ == Mode::kPlaying && position_ >= end_) mode_ = Mode::kStopped;
    guard.unlock();
    wake_.notify_all();
  }

 private:
  // Under the lock: a new position, with nothing read ahead of it yet.
  void MoveTo(int64_t frame) {
    position_ = readAt_ = frame;
    ahead_.clear();
    ++generation_;
  }

  bool WantsAudio() const {
    return mode_ == Mode::kPlaying && disc_ && readAt_ < end_ && readAt_ - position_ < kReadAheadFrames;
  }

  // The reader's thread: reads the sectors ahead of the position while the disc plays, on a handle of its own.
  void ReadAhead() {
    CdioHandle cdio;
    std::shared_ptr<const RDisc> opened;  // the disc `cdio` was opened for
    std::unique_lock<std::mutex> guard(lock_);
    while (true) {
      wake_.wait(guard, [&] { return quit_ || WantsAudio(); });
      if (quit_) return;
      const uint64_t generation = generation_;
      const std::shared_ptr<const RDisc> disc = disc_;
      const int64_t from = readAt_;
      const int64_t first = from / kFramesPerSector;
      const int64_t count = std::min(kSectorsPerRead, disc->end - first);
      guard.unlock();
      if (disc != opened) {
        cdio.reset(cdio_open(source_.c_str(), DRIVER_UNKNOWN));
        opened = disc;
      }
      const std::vector<int16_t> samples = ReadSectors(cdio.get(), *disc, first, count);
      guard.lock();
      if (generation != generation_) continue;
      const int64_t until = std::min((first + count) * kFramesPerSector, end_);
      if (until <= from) continue;
      const auto begin = samples.begin() + (from - first * kFramesPerSector) * 2;
      ahead_.insert(ahead_.end(), begin, begin + (until - from) * 2);
      readAt_ = until;
      delivered_.notify_all();
    }
  }

  const std::string source_;
  const CdPacing pacing_;
  std::mutex lock_;
  std::condition_variable wake_;       // the reader's: there is audio to read, or it is to end
  std::condition_variable delivered_;  // the pull's: audio has been read
  std::shared_ptr<const RDisc> disc_;
  Mode mode_ = Mode::kStopped;
  int64_t position_ = 0, end_ = 0;
  int64_t readAt_ = 0;           // the frame after the audio read ahead
  std::deque<int16_t> ahead_;    // interleaved samples from the position on
  uint64_t generation_ = 0;      // counts positions set, so that a read for an earlier one is dropped
  bool quit_ = false;
  std::thread reader_;
};

enum class TimeFormat { kTmsf, kMilliseconds };

std::string Fields(std::initializer_list<int64_t> fields) {
  std::string text;
  for (int64_t f : fields) {
    char field[24];
    std::snprintf(field, sizeof field, "%s%02lld", text.empty() ? "" : ":", static_cast<long long>(f));
    text += field;
  }
  return text;
}

// A number of sectors as minutes, seconds and sectors.
std::string Msf(int64_t sectors) {
  return Fields({sectors / kSectorsPerMinute, sectors % kSectorsPerMinute / kSectorsPerSecond,
                 sectors % kSectorsPerSecond});
}

std::optional<int64_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The command's words in lower case, without the flags that change nothing here ("wait", "notify").
std::vector<std::string> Words(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= command.size(); ++i) {
    const char c = i < command.size() ? command[i] : ' ';
    if (!std::isspace(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      if (word != "wait" && word != "notify") words.push_back(word);
      word.clear();
    }
  }
  return words;
}

bool Is(std::span<const std::string> words, std::initializer_list<std::string_view> expected) {
  return words.size() == expected.size() && std::equal(words.begin(), words.end(), expected.begin());
}

class CdioDevice final : public CdDevice {
 public:
  CdioDevice(std::string source, bool image, CdPacing pacing, CdioHandle cdio, std::optional<RDisc> disc)
      : source_(std::move(source)), image_(image), cdio_(std::move(cdio)), stream_(source_, pacing) {
    if (disc) SetDisc(std::make_shared<const RDisc>(std::move(*disc)));
  }
  ~CdioDevice() override {
    if (output_ != nullptr) output_->SetStream({});
  }

  void PlayThrough(AudioOutput& output) override {
    output_ = &output;
    output.SetStream([this](std::span<float> stereo) { stream_.Pull(stereo); });
  }

  std::string Send(std::string_view command) override {
    // A loopback output plays what its clock says has been played, which moves the position first.
    if (output_ != nullptr) output_->CatchUp();
    const std::vector<std::string> words = Words(command);
    if (words.size() < 2 || words[1] != "cdaudio") return {};
    RefreshDisc();
    const std::string& verb = words[0];
    const std::span<const std::string> rest = std::span(words).subspan(2);
    if (verb == "open") return {};
    if (verb == "close") {
      stream_.Stop();
      format_ = TimeFormat::kTmsf;
      return {};
    }
    if (verb == "status") return Status(rest);
    if (verb == "set") return Set(rest);
    if (Present()) Carry(verb, rest);
    return {};
  }

 private:
  bool Present() const { return disc_ && !doorOpen_; }

  void SetDisc(std::shared_ptr<const RDisc> disc) {
    disc_ = disc;
    stream_.SetDisc(std::move(disc));
  }

  // A drive's disc can change at any time: its table of contents is read again when the drive says so.
  void RefreshDisc() {
    if (image_) return;
    if (!cdio_) cdio_.reset(cdio_open(source_.c_str(), DRIVER_DEVICE));
    if (!cdio_) {
      if (disc_) SetDisc(nullptr);
      return;
    }
    if (disc_ && cdio_get_media_changed(cdio_.get()) == 0) return;
    std::optional<RDisc> disc = ReadDisc(cdio_.get());
    if (!disc) {
      if (disc_) SetDisc(nullptr);
    } else if (!disc_ || *disc != *disc_) {
      SetDisc(std::make_shared<const RDisc>(std::move(*disc)));
    }
  }

  std::string Status(std::span<const std::string> item) {
    if (Is(item, {"media", "present"})) return Present() ? "true" : "false";
    if (Is(item, {"mode"})) {
      if (doorOpen_) return "open";
      if (!Present()) return "not ready";
      static constexpr const char* kModes[] = {"stopped", "playing", "paused"};
      return kModes[static_cast<int>(stream_.CurrentMode())];
    }
    if (!Present()) return {};
    const RDisc& disc = *disc_;
    if (Is(item, {"number", "of", "tracks"})) return std::to_string(disc.tracks.size());
    if (Is(item, {"length"})) return Length(disc.end - disc.tracks.front().start);
    if (item.size() == 3 && item[0] == "length" && item[1] == "track") {
      const std::optional<int64_t> number = Digits(item[2]);
      const RTrack* track = number ? disc.Track(*number) : nullptr;
      if (track == nullptr) return {};
      return Length(disc.TrackEnd(static_cast<size_t>(track - disc.tracks.data())) - track->start);
    }
    const int64_t position = stream_.Position();
    const RTrack& current = disc.tracks[disc.TrackAt(position / kFramesPerSector)];
    if (Is(item, {"current", "track"})) return std::to_string(current.number);
    if (Is(item, {"position"})) {
      if (format_ == TimeFormat::kMilliseconds) return std::to_string(position * 1000 / AudioOutput::kSampleRate);
      const int64_t into = std::max<int64_t>(position / kFramesPerSector - current.start, 0);
      return Fields({current.number, into / kSectorsPerMinute, into % kSectorsPerMinute / kSectorsPerSecond,
                     into % kSectorsPerSecond});
    }
    return {};
  }

  std::string Length(int64_t sectors) const {
    return format_ == TimeFormat::kMilliseconds ? std::to_string(sectors * 1000 / kSectorsPerSecond) : Msf(sectors);
  }

  std::string Set(std::span<const std::string> item) {
    if (item.size() == 3 && item[0] == "time" && item[1] == "format") {
      if (item[2] == "tmsf") format_ = TimeFormat::kTmsf;
      else if (item[2] == "milliseconds" || item[2] == "ms") format_ = TimeFormat::kMilliseconds;
    } else if (Is(item, {"door", "open"})) {
      OpenDoor();
    } else if (Is(item, {"door", "closed"})) {
      CloseDoor();
    }
    return {};
  }

  // An image's door only hides the disc; a drive's ejects it, and the disc is read again once it is back.
  void OpenDoor() {
    stream_.Stop();
    if (image_) {
      doorOpen_ = true;
      return;
    }
    if (cdio_) {
      // On success libcdio frees the handle and clears the pointer it was given.
      CdIo_t* cdio = cdio_.release();
      cdio_eject_media(&cdio);
      cdio_.reset(cdio);
    }
    SetDisc(nullptr);
  }

  void CloseDoor() {
    if (image_) doorOpen_ = false;
    else cdio_close_tray(source_.c_str(), nullptr);
  }

  // play [from P] [to P], pause, stop, seek to P; a position outside the disc refuses the command.
  void Carry(const std::string& verb, std::span<const std::string> args) {
    if (verb == "pause" && args.empty()) {
      stream_.Pause();
    } else if (verb == "stop" && args.empty()) {
      stream_.Stop();
    } else if (verb == "seek" && args.size() == 2 && args[0] == "to") {
      if (const std::optional<int64_t> at = Position(args[1], false)) stream_.Seek(*at);
    } else if (verb == "play") {
      Play(args);
    }
  }

  void Play(std::span<const std::string> args) {
    std::optional<int64_t> from, to;
    for (size_t i = 0; i < args.size(); i += 2) {
      if (i + 1 >= args.size() || (args[i] != "from" && args[i] != "to")) return;
      std::optional<int64_t>& bound = args[i] == "from" ? from : to;
      bound = Position(args[i + 1], args[i] == "to");
      if (!bound) return;
    }
    const RDisc& disc = *disc_;
    const int64_t here = stream_.Position();
    // Resuming a pause goes on to where that play was to end; any other play without an end goes to the
    // end of the disc.
    if (!to) to = !from && stream_.CurrentMode() == Mode::kPaused ? stream_.End() : disc.EndFrame();
    int64_t start = from.value_or(here);
    // Data tracks are not played: a start in one moves to the next track, an end in one back to its start.
    for (size_t t = disc.TrackAt(start / kFramesPerSector); t < disc.tracks.size() && !disc.tracks[t].audio; ++t)
      start = disc.TrackEnd(t) * kFramesPerSector;
    if (*to <= start) return;
    for (size_t t = disc.TrackAt((*to - 1) / kFramesPerSector); !disc.tracks[t].audio;
         t = disc.TrackAt((*to - 1) / kFramesPerSector))
      *to = disc.tracks[t].start * kFramesPerSector;
    stream_.Play(from || start != here ? std::optional<int64_t>(start) : std::nullopt, *to);
  }

  // A position of the current time format as a frame of the disc: a start lies on the disc, an end lies
  // after its start and at most at the disc's end.
  std::optional<int64_t> Position(std::string_view text, bool isEnd) const {
    const RDisc& disc = *disc_;
    std::optional<int64_t> frame;
    if (format_ == TimeFormat::kMilliseconds) {
      // The first frame of that millisecond, which reads back as the same millisecond.
      if (const std::optional<int64_t> ms = Digits(text)) frame = (*ms * AudioOutput::kSampleRate + 999) / 1000;
    } else {
      frame = TmsfPosition(text);
    }
    if (!frame || *frame < disc.StartFrame()) return std::nullopt;
    if (isEnd ? *frame > disc.EndFrame() : *frame >= disc.EndFrame()) return std::nullopt;
    return frame;
  }

  // "track[:minutes[:seconds[:frames]]]", within the track named.
  std::optional<int64_t> TmsfPosition(std::string_view text) const {
    int64_t fields[4] = {0, 0, 0, 0};
    size_t count = 0;
    while (count < 4) {
      const size_t colon = text.find(':');
      const std::optional<int64_t> field = Digits(text.substr(0, colon));
      if (!field) return std::nullopt;
      fields[count++] = *field;
      if (colon == std::string_view::npos) break;
      text.remove_prefix(colon + 1);
      if (count == 4) return std::nullopt;
    }
    const RTrack* track = disc_->Track(fields[0]);
    if (track == nullptr) return std::nullopt;
    return (track->start + fields[1] * kSectorsPerMinute + fields[2] * kSectorsPerSecond + fields[3]) *
           kFramesPerSector;
  }

  const std::string source_;
  const bool image_;
  CdioHandle cdio_;  // the game thread's: the table of contents and the door
  std::shared_ptr<const RDisc> disc_;  // nullptr: no disc in the drive
  bool doorOpen_ = false;
  TimeFormat format_ = TimeFormat::kTmsf;
  AudioOutput* output_ = nullptr;
  CCdStream stream_;
};

// libcdio's own messages would reach standard error; what matters is said by the runner in one line.
void QuietLog(cdio_log_level_t, const char[]) {}

bool IsImage(driver_id_t driver) { return driver == DRIVER_BINCUE || driver == DRIVER_NRG || driver == DRIVER_CDRDAO; }

void SilenceCdio() {
  static const bool silenced = (cdio_log_set_handler(QuietLog), true);
  (void)silenced;
}

// libcdio's default drive, "" when the machine has none.
std::string DefaultDrive() {
  SilenceCdio();
  char* drive = cdio_get_default_device(nullptr);
  std::string path = drive != nullptr ? drive : "";
  std::free(drive);
  return path;
}

}  // namespace

std::unique_ptr<CdDevice> MakeCdioDevice(const std::string& source, CdPacing pacing) {
  SilenceCdio();
  CdioHandle cdio(cdio_open(source.c_str(), DRIVER_UNKNOWN));
  if (!cdio) return nullptr;
  const bool image = IsImage(cdio_get_driver_id(cdio.get()));
  std::optional<RDisc> disc = ReadDisc(cdio.get());
  // An image without a sensible table of contents is damaged; a drive may just have no disc in it yet.
  if (image && !disc) return nullptr;
  return std::make_unique<CdioDevice>(source, image, pacing, std::move(cdio), std::move(disc));
}

std::unique_ptr<CdDevice> MakeCdDevice(CdDriveChoice choice) {
  if (choice == CdDriveChoice::kNone) return MakeNoCdDevice();
  const CdPacing pacing = choice == CdDriveChoice::kMachine ? CdPacing::kRealTime : CdPacing::kFollowOutput;
  if (const char* named = std::getenv(kCdDeviceVariable); named != nullptr && *named != '\0') {
    if (auto device = MakeCdioDevice(named, pacing)) return device;
    std::fprintf(stderr, "No CD drive: \"%s\" is neither a drive nor a disc image that can be read.\n", named);
    return MakeNoCdDevice();
  }
  const std::string drive = choice == CdDriveChoice::kMachine ? DefaultDrive() : "";
  std::unique_ptr<CdDevice> device = drive.empty() ? nullptr : MakeCdioDevice(drive, pacing);
  return device ? std::move(device) : MakeNoCdDevice();
}
