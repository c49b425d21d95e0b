// Times a step's collision work with the broad phase of the collision pass and with the loop over every pair,
// and prints the time per step of each.
//
// crowd: 1,000 instances of one object, with a collision event with itself, spread over a 1,200 x 1,200 room;
//        one collision pass per step.
// balls: 200 moving balls and 2,000 solid walls; every ball asks place_free ahead of itself, then one collision
//        pass (the balls have a collision event with the walls).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "BenchWorld.h"
#include "resources/Event_Action.h"
#include "resources/Event_Numbers.h"
#include "resources/Object_Main.h"
#include "runtime/Room_Live.h"
#include "resources/Sprite_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "startup/Runner_Init.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace {

using namespace benchworld;

constexpr int kSteps = 50;

void OnCollision(int32_t object, int32_t with, const char* code) {
  CEvent* event = GetObject(object)->EventAt(kEventCollision, with);
  event->AddCodeAction(code);
  if (!CompileAction(*event->ActionAt(event->Count() - 1))) std::exit(2);
}

// Milliseconds per step of `step`, run kSteps times.
double PerStep(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kSteps;
}

void Crowd(bool broad) {
  InitializeProgram(1);
  const int32_t a = Object(BlockSprite(), false);
  OnCollision(a, a, "visible = true;");
  BuildEventLists();
  CLiveRoom& room = NewRoom(1200);
  std::mt19937 random(1);
  for (int i = 0; i < 1000; ++i) room.instances.AddInstance(a, random() % 1200, random() % 1200);
  SetCollisionBroadPhase(broad);
  std::printf("crowd %-9s %8.3f ms per step\n", broad ? "broad" : "pairwise", PerStep(RunCollisionEvents));
}

void Balls(bool broad) {
  InitializeProgram(1);
  const int32_t sprite = BlockSprite();
  const int32_t wall = Object(sprite, true), ball = Object(sprite, false);
  OnCollision(ball, wall, "hspeed = -hspeed;");
  BuildEventLists();
  CLiveRoom& room = NewRoom(4000);
  std::mt19937 random(2);
  for (int i = 0; i < 2000; ++i) room.instances.AddInstance(wall, random() % 4000, random() % 4000);
  std::vector<CInstance*> balls;
  for (int i = 0; i < 200; ++i) {
    CInstance& b = room.instances.AddInstance(ball, random() % 4000, random() % 4000);
    b.SetHspeed(4);
    balls.push_back(&b);
  }
  int id = -1;
  FindFunction("place_free", id);
  const BuiltinFunction placeFree = BuiltinFunctionAt(id);
  SetCollisionBroadPhase(broad);
  const double ms = PerStep([&] {
    RValue args[kMaxArguments];
    RValue result;
    for (CInstance* b : balls) {
      args[0].SetReal(b->x + b->hspeed);
      args[1].SetReal(b->y);
      placeFree(b, b, 2, result, args);
      b->xprevious = b->x;
      b->yprevious = b->y;
      b->SetPosition(b->x + b->hspeed, b->y);
    }
    RunCollisionEvents();
  });
  std::printf("balls %-9s %8.3f ms per step\n", broad ? "broad" : "pairwise", ms);
}

}  // namespace

int main() {
  for (bool broad : {true, false}) Crowd(broad);
  for (bool broad : {true, false}) Balls(broad);
  SetCollisionBroadPhase(true);
  return 0;
}
