// The CD drive as the multimedia command interface shows it: command texts in, reply texts out. Only the
// device "cdaudio" is there; every other device, and every command the drive cannot carry out, replies with
// an empty text, which is also all a machine without a drive ever replies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class AudioOutput;

class CdDevice {
 public:
  virtual ~CdDevice() = default;
  // Carries out one command; its reply, "" when there is none.
  virtual std::string Send(std::string_view command) = 0;
  // The drive's audio plays through `output` from now on; the output outlives the device. A device that
  // plays no audio keeps nothing.
  virtual void PlayThrough(AudioOutput& output) { (void)output; }
};

// No drive: every command replies "".
std::unique_ptr<CdDevice> MakeNoCdDevice();

// How the position of a playing disc moves. A drive plays in real time, and audio it could not read in time
// is a gap it waits through. Following the output, the position moves only with audio the output pulls, and
// the output waits for what is still being read, so that with virtual time the position depends on the
// game's steps alone.
enum class CdPacing { kRealTime, kFollowOutput };

// The drive or disc image at `source` (a device path, or a CUE or BIN file that libcdio reads), reading its
// audio on a thread of its own; nullptr when it cannot be opened or its table of contents makes no sense.
std::unique_ptr<CdDevice> MakeCdioDevice(const std::string& source, CdPacing pacing);

// The environment variable that names the drive or disc image to play.
inline constexpr char kCdDeviceVariable[] = "RUNNER_CD_DEVICE";

// Which drive a run plays.
enum class CdDriveChoice {
  kNone,     // none: tests, and the platform in place before a run installs its own
  kNamed,    // only the one the environment names, following the output (a headless run, which a replay must
             // find the same whatever machine it is on)
  kMachine,  // the one the environment names, else the machine's default drive, in real time (a desktop run)
};

// The drive chosen. A named drive or image that cannot be read is said once on standard error and makes no
// drive.
std::unique_ptr<CdDevice> MakeCdDevice(CdDriveChoice choice);
