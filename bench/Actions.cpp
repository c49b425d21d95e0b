// Times action lists against code: 5,000 instances whose step event is six function actions (relative
// speeds, a relative move, an alarm, the score and the friction), beside the same instances whose step event
// is six code actions doing the same work. Prints the median processor time per action of each over the
// samples and their ratio against the target of at most 1.5; exits with status 1 when the ratio is over it.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "BenchWorld.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"
#include "resources/Event_Action.h"
#include "resources/Event_Class.h"
#include "resources/Event_Numbers.h"
#include "resources/Object_Class.h"
#include "runtime/Event_Main.h"
#include "startup/Runner_Init.h"

namespace {

using namespace benchworld;

constexpr int kInstances = 5000;
constexpr int kActions = 6;
constexpr int kStepsPerSample = 20;
constexpr int kSamples = 15;
constexpr double kTarget = 1.5;

// A function action with constant arguments, relative or not, as the game data holds it.
RActionRecord FunctionAction(const std::string& name, std::vector<std::string> args, bool relative) {
  RActionRecord record;
  record.executionType = kExecuteFunction;
  record.functionName = name;
  record.mayBeRelative = true;
  record.relative = relative;
  record.argumentKinds.assign(args.size(), kArgumentExpression);
  record.argumentTexts = std::move(args);
  return record;
}

RActionRecord CodeAction(const std::string& code) {
  RActionRecord record;
  record.kind = kActionCode;
  record.executionType = kExecuteCode;
  record.argumentKinds = {kArgumentString};
  record.argumentTexts = {code};
  return record;
}

// Gives the object's step event the actions, read and compiled as a loaded game's are.
void SetStepEvent(int32_t object, std::vector<RActionRecord> actions) {
  REventRecord record;
  record.actions = std::move(actions);
  CStream stream;
  CSync saver = CSync::Saver(stream);
  Sync(saver, record);
  stream.SetPosition(0);
  CEvent* event = GetObject(object)->EventAt(kEventStep, kStepNormal);
  if (!event->ReadEvent(stream) || !event->CompileEvent()) {
    std::fprintf(stderr, "the step event could not be made\n");
    std::exit(2);
  }
}

// Median processor time per action, in nanoseconds, of the step event of every instance of the room.
double NanosecondsPerAction(CLiveRoom& room) {
  std::vector<double> samples;
  for (int sample = 0; sample < kSamples; ++sample) {
    const double start = benchtiming::Seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int step = 0; step < kStepsPerSample; ++step)
      for (int i = 0; i < room.instances.Count(); ++i) {
        CInstance* instance = room.instances.At(i);
        PerformEvent(instance, instance, kEventStep, kStepNormal);
      }
    const double seconds = benchtiming::Seconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    samples.push_back(seconds * 1e9 / (double(kStepsPerSample) * kInstances * kActions));
  }
  return benchtiming::Median(samples);
}

double Run(const std::vector<RActionRecord>& actions) {
  InitializeProgram(0);
  const int32_t object = Object(-1, false);
  SetStepEvent(object, actions);
  CLiveRoom& room = NewRoom(1000);
  for (int i = 0; i < kInstances; ++i) room.instances.AddInstance(object, i % 1000, i / 5);
  return NanosecondsPerAction(room);
}

}  // namespace

int main() {
  const double functions = Run({FunctionAction("action_set_hspeed", {"0.001"}, true),
                                FunctionAction("action_set_vspeed", {"-0.001"}, true),
                                FunctionAction("action_move_to", {"0.5", "0.25"}, true),
                                FunctionAction("action_set_alarm", {"30", "0"}, false),
                                FunctionAction("action_set_score", {"1"}, true),
                                FunctionAction("action_set_friction", {"0.1"}, false)});
  const double code = Run({CodeAction("hspeed += 0.001;"), CodeAction("vspeed -= 0.001;"),
                           CodeAction("x += 0.5; y += 0.25;"), CodeAction("alarm[0] = 30;"),
                           CodeAction("score += 1;"), CodeAction("friction = 0.1;")});
  const double ratio = functions / code;
  std::printf("actions: %d instances x %d actions per step, median of %d samples of %d steps\n", kInstances,
              kActions, kSamples, kStepsPerSample);
  std::printf("  function actions  %8.1f ns per action\n", functions);
  std::printf("  code actions      %8.1f ns per action\n", code);
  std::printf("  ratio             %8.2f (target at most %.1f)\n", ratio, kTarget);
  return ratio <= kTarget ? 0 : 1;
}
