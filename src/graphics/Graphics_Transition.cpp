#include "graphics/Graphics_Transition.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "base/Support_Number.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Script_Host.h"
#include "script/Variable_Class.h"

namespace {

constexpr int32_t kBuiltInKinds = 21;
constexpr int32_t kMaxBoundKind = 999999;
constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;

// A kind bound to a script or extension function: its function id and the name it was bound by.
struct RBoundTransition {
  int function = -1;
  std::string name;
};

struct RTransitionRun {
  int32_t kind = -1;  // -1: no transition started
  int32_t oldRoom = -1, newRoom = -1;  // surfaces
  std::map<int32_t, RBoundTransition> bound;
};

RTransitionRun& Run() {
  static CRunnerState<RTransitionRun> run;
  return *run;
}

const RBoundTransition* Bound(int32_t kind) {
  const auto& bound = Run().bound;
  const auto found = bound.find(kind);
  return found != bound.end() ? &found->second : nullptr;
}

// ---- The built-in pictures ----

// The picture for fraction t of the way, over the old room (A) and the new one (B), each W x H.
struct RPicture {
  int32_t a = -1, b = -1;  // their textures
  double w = 0, h = 0;
  double t = 0;
  int32_t steps = 1;

  void Whole(int32_t texture, double x, double y, double alpha = 1) const {
    if (alpha == 1) DrawTexturePlain(texture, x, y);
    else DrawTextureTransformed(texture, x, y, 0, 0, 1, 1, 0, kWhite, alpha);
  }
  // The part (left, top, width, height) of B at its own place.
  void PartOfB(double left, double top, double width, double height) const {
    DrawTexturePart(b, left, top, width, height, left, top, 1, 1, 0, kWhite, 1);
  }
  // A, then the part of B on the side (hx, hy) that covers fraction `f`.
  void Reveal(double f, int hx, int hy) const {
    Whole(a, 0, 0);
    const double columns = std::round(w * f), rows = std::round(h * f);
    if (hx == 1) PartOfB(0, 0, columns, h);
    if (hx == -1) PartOfB(w - columns, 0, columns, h);
    if (hy == 1) PartOfB(0, 0, w, rows);
    if (hy == -1) PartOfB(0, h - rows, w, rows);
  }
  // B's place as it slides in from the side (hx, hy).
  double SlideX(int hx) const { return hx * (std::round(w * t) - w); }
  double SlideY(int hy) const { return hy * (std::round(h * t) - h); }

  void Slide(int hx, int hy) const {
    Whole(a, 0, 0);
    Whole(b, SlideX(hx), SlideY(hy));
  }
  void Push(int hx, int hy) const {
    Whole(a, hx * std::round(w * t), hy * std::round(h * t));
    Whole(b, SlideX(hx), SlideY(hy));
  }
  void Centre() const {
    Whole(a, 0, 0);
    const double width = std::round(w * t), height = std::round(h * t);
    const double x = std::round((w - w * t) / 2), y = std::round((h - h * t) / 2);
    DrawTexturePart(b, x, y, width, height, x, y, 1, 1, 0, kWhite, 1);
  }
  // B grows from the centre while it turns once round (direction -1: clockwise).
  void Rotate(double direction) const {
    Whole(a, 0, 0);
    const double degrees = direction * std::sqrt(t) * 360;
    const double r = degrees * std::numbers::pi / 180;
    const double x = w / 2 - t * (w * std::cos(r) + h * std::sin(r)) / 2;
    const double y = h / 2 - t * (h * std::cos(r) - w * std::sin(r)) / 2;
    DrawTextureTransformed(b, x, y, 0, 0, t, t, degrees, kWhite, 1);
  }
  void Fade() const {
    Whole(a, 0, 0);
    Whole(b, 0, 0, t);
  }
  void ThroughBlack() const {
    ClearTarget(kBlack, 1);
    if (t > 0.5) Whole(b, 0, 0, 2 * t - 1);
    else Whole(a, 0, 0, 1 - 2 * t);
  }
  // Strips of B, every other one, spread over the picture, then a reveal of the rest.
  void Interlaced(int hx, int hy) const {
    const int64_t s = steps, f = RoundToInt64(t * static_cast<double>(s));
    if (f >= s) {
      Whole(b, 0, 0);
      return;
    }
    const int64_t g = s / 2;
    if (g < f) Reveal(static_cast<double>(f - g) / static_cast<double>(g), hx, hy);
    else Whole(a, 0, 0);
    const double ds = static_cast<double>(s);
    for (int64_t i = 0; i <= g; ++i) {
      const bool shown = (hx == 1 || hy == 1) ? f >= i : i >= g - f;
      if (!shown) continue;
      const auto di = static_cast<double>(i);
      if (hx != 0) PartOfB(std::round(2 * di * w / ds), 0, std::round(w / ds), h);
      else PartOfB(0, std::round(2 * di * h / ds), w, std::round(h / ds));
    }
  }

  void Draw(int32_t kind) const {
    static constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const auto direction = [](int32_t first, int32_t kind) { return kDirections[kind - first]; };
    if (kind <= 4) Reveal(t, direction(1, kind)[0], direction(1, kind)[1]);
    else if (kind == 5) Centre();
    else if (kind <= 9) Slide(direction(6, kind)[0], direction(6, kind)[1]);
    else if (kind <= 13) Interlaced(direction(10, kind)[0], direction(10, kind)[1]);
    else if (kind <= 17) Push(direction(14, kind)[0], direction(14, kind)[1]);
    else if (kind <= 19) Rotate(kind == 18 ? 1 : -1);
    else if (kind == 20) Fade();
    else ThroughBlack();
  }
};

// ---- Script pictures ----

// Calls the bound function with the surfaces, the size and t, a temporary instance as self and other; false
// (with the error shown) when the call fails.
bool DrawScriptPicture(const RBoundTransition& bound, const RTransitionRun& run, int32_t w, int32_t h, double t) {
  CScriptHost& host = ScriptHost();
  const std::unique_ptr<CVariableOwner> self = host.TemporaryInstance(0);
  RValue args[5] = {RValue(static_cast<double>(run.oldRoom)), RValue(static_cast<double>(run.newRoom)),
                    RValue(static_cast<double>(w)), RValue(static_cast<double>(h)), RValue(t)};
  RValue result;
  if (host.CallScript(bound.function, self.get(), self.get(), 5, args, result)) return true;
  ShowError("ERROR in transition function " + bound.name + "\r\n" + RecordedCodeError(), false);
  ClearCodeErrorPending();
  return false;
}

void FreeTransitionSurfaces(RTransitionRun& run) {
  FreeSurface(run.oldRoom);
  FreeSurface(run.newRoom);
  run.oldRoom = run.newRoom = -1;
  run.kind = -1;
}

// ---- Functions of game code ----

void TransitionDefineFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t kind = IntegerArgument(args[0]);
  const std::string& name = StringArgument(args[1]);
  CScriptHost& host = ScriptHost();
  int index = 0, function = -1;
  if (host.FindScript(name, index)) function = kScriptIdBase + index;
  else if (host.FindExtensionFunction(name, index)) function = kExtensionIdBase + index;
  result.SetReal(function >= 0 ? 1 : 0);
  if (function >= 0 && kind >= 1 && kind <= kMaxBoundKind)
    Run().bound[static_cast<int32_t>(kind)] = RBoundTransition{function, name};
}

void TransitionExistsFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(TransitionExists(Int32Argument(args[0])) ? 1 : 0);
}

constexpr FunctionDefinition kTransitionFunctions[] = {
    {"transition_define", TransitionDefineFunction, 2},
    {"transition_exists", TransitionExistsFunction, 1},
};

}  // namespace

RTransitions& Transitions() {
  static CRunnerState<RTransitions> transitions;
  return *transitions;
}

bool TransitionExists(int32_t kind) { return (kind >= 1 && kind <= kBuiltInKinds) || Bound(kind) != nullptr; }

void StartTransition(int32_t kind) {
  RTransitionRun& run = Run();
  AbandonTransition();
  if (!TransitionExists(kind)) return;
  const int32_t w = UsedWidth(), h = UsedHeight();
  run.oldRoom = CreateSurface(w, h);
  if (run.oldRoom < 0 || !SetSurfaceTarget(run.oldRoom)) {
    FreeTransitionSurfaces(run);
    return;
  }
  DrawRoom();
  run.newRoom = CreateSurface(w, h);
  if (run.newRoom < 0 || !SetSurfaceTarget(run.newRoom)) {
    ResetSurfaceTarget();
    FreeTransitionSurfaces(run);
    return;
  }
  run.kind = kind;
}

void FinishTransition() {
  RTransitionRun& run = Run();
  if (run.kind < 0) return;
  ResetSurfaceTarget();
  const int32_t w = UsedWidth(), h = UsedHeight();
  const int32_t steps = std::max(Transitions().steps, 1);
  const RBoundTransition* bound = Bound(run.kind);
  for (int32_t f = 0; f <= steps; ++f) {
    // A device reset meanwhile takes the surfaces with it, and with them the transition.
    const RSurface* a = SurfaceAt(run.oldRoom);
    const RSurface* b = SurfaceAt(run.newRoom);
    if (a == nullptr || b == nullptr) break;
    const double t = static_cast<double>(f) / steps;
    BeginFrame();
    SetViewport(0, 0, w, h);
    SetViewAndProjection(0, 0, w, h, 0);
    // A failing script is reported once: the transition ends there rather than showing the error each frame.
    if (bound != nullptr && !DrawScriptPicture(*bound, run, w, h, t)) break;
    if (bound == nullptr) RPicture{a->texture, b->texture, double(w), double(h), t, steps}.Draw(run.kind);
    WaitVerticalBlank();
    EndAndPresentFrame(DestinationRectangle());
  }
  FreeTransitionSurfaces(run);
}

void AbandonTransition() {
  RTransitionRun& run = Run();
  if (run.oldRoom < 0 && run.newRoom < 0) return;
  if (SurfaceTarget() >= 0 && (SurfaceTarget() == run.oldRoom || SurfaceTarget() == run.newRoom))
    ResetSurfaceTarget();
  FreeTransitionSurfaces(run);
}

void RegisterTransitionFunctions() { RegisterFunctions(kTransitionFunctions); }
