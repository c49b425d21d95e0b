// The platform the runner plays on: the game window, the rendering device, the sound output, the clock, the
// dialogs and the loading window's view, owned together. One is built at start for the desktop or for a
// headless run (tests install their own); every subsystem reaches the platform through Platform().
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/AudioOutput.h"
#include "platform/CdDevice.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsDevice.h"
#include "platform/InputRecording.h"
#include "platform/InputScript.h"
#include "platform/Joystick.h"
#include "platform/LoadWindow.h"
#include "platform/Registry.h"

// Everything a platform is made of. The input script, when there is one, is what the window replays and the
// dialogs take their answers from; the platform keeps it for as long as they live.
struct RPlatformParts {
  // The message processing points the runtime passes, by which input is keyed.
  std::unique_ptr<MessagePoints> points;
  std::unique_ptr<InputScript> script;
  // When there is one, it writes the session's input and the dialogs' answers (--record).
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<GraphicsDevice> device;
  // Without `device`, what makes it when it is first used: a GL context takes a while to make, and a run
  // that ends before it draws (a damaged game) needs none.
  std::function<std::unique_ptr<GraphicsDevice>()> makeDevice;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<CdDevice> cd;
  std::unique_ptr<::Clock> clock;
  std::unique_ptr<::Dialogs> dialogs;
  std::unique_ptr<LoadWindowView> loadView;
  std::unique_ptr<RegistryStore> registry;
};

class RPlatform {
 public:
  // Every part but the script and the recorder must be there (the device, or what makes it). The CD drive plays through the
  // sound output.
  explicit RPlatform(RPlatformParts parts);
  RPlatform(const RPlatform&) = delete;
  RPlatform& operator=(const RPlatform&) = delete;

  GameWindow& Window() const { return *parts_.window; }
  GraphicsDevice& Device() const;
  AudioOutput& Audio() const { return *parts_.audio; }
  CdDevice& Cd() const { return *parts_.cd; }
  ::Clock& Clock() const { return *parts_.clock; }
  // The run's dialogs; once they are closed for the run (DialogsClosedForTheRun), ones that show nothing.
  ::Dialogs& Dialogs() const { return DialogsClosedForTheRun() ? ClosedDialogs() : *parts_.dialogs; }
  LoadWindowView& LoadView() const { return *parts_.loadView; }
  RegistryStore& Registry() const { return *parts_.registry; }
  MessagePoints& Points() const { return *parts_.points; }
  // nullptr when the session is not recorded.
  InputRecorder* Recorder() const { return parts_.recorder.get(); }
  // Joystick `index` (0 or 1) as the game reads it now: the input script's when there is one (a replayed
  // session sees only the joysticks it recorded), else the machine's, looked at once for each input
  // position, so that the game's readings between two message processing points agree as they do in a
  // replay; a recorded session writes what changed.
  std::optional<RJoystickReport> Joystick(int index) const;

 private:
  struct RJoystickSample {
    std::optional<RInputPosition> at;
    std::optional<RJoystickReport> report;
  };
  mutable RPlatformParts parts_;  // the device is made on first use
  mutable std::array<RJoystickSample, 2> joysticks_;
};

// The platform in use. Until one is installed: the headless platform on real time.
RPlatform& Platform();
// Replaces the whole platform; the previous one is released first, so that its windows are gone before
// the new one's appear.
void InstallPlatform(std::unique_ptr<RPlatform> platform);

// What a platform is built with.
struct RPlatformSetup {
  std::string title = "runner";         // the title of message boxes (game text)
  std::unique_ptr<InputScript> script;  // nullptr: no scripted input
  StepCounter stepsDone;                // the frames run, by which the input is keyed
  bool drawing = false;                 // draw with the GL device (else the null device draws nothing)
  std::string framesFolder;             // where the GL device writes every presented frame; empty: nowhere
  // Records the session, the dialogs' answers through it as well; the platform keys it by its points.
  std::unique_ptr<InputRecorder> recorder;
  CdDriveChoice cdDrive = CdDriveChoice::kNone;
  // Where the sound (the mix and the CD audio) is written as a WAV file instead of a sound device; empty:
  // nowhere. The output is then the loopback one, on the platform's clock.
  std::unique_ptr<WavFile> audioFile;
};

// The time a loopback sound output follows: the tick count of the platform's clock, so that with virtual time
// what is playing depends on the game's steps alone.
int64_t AudioClock();

// The script's answers for the dialogs, each question taking those due at the position `points` is at, or
// failing that, one of that step not yet arrived (InputScript::NextAnswer); none without a script.
DialogAnswerSource ScriptAnswers(InputScript* script, const MessagePoints& points);

// The parts of a headless run: a window showing nothing that replays the script, the loopback sound output, the
// CD drive the setup chooses, virtual time, dialogs on standard error answered from the script, no loading
// window, the registry store under the configuration folder. The device is the null one unless the setup asks for drawing: then the GL device on a hidden window
// of the offscreen video driver, or the null device (said on standard error) where no GL context can be made.
RPlatformParts HeadlessParts(RPlatformSetup setup);
std::unique_ptr<RPlatform> MakeHeadlessPlatform(RPlatformSetup setup);
// A desktop run: an SDL game window, real time, message boxes, the loading window and the sound device (the
// loopback output where there is none); the device is made as headless, but under the desktop's video
// driver. Where no video driver starts, the window and the loading window are the headless ones, and the dialogs fall back to
// standard error by themselves.
std::unique_ptr<RPlatform> MakeDesktopPlatform(RPlatformSetup setup);
