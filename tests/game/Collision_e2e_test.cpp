// Collisions in a whole game played headless: a ball falling onto a solid floor, bouncing off it in the step
// it hits, then crossing the room's top edge; the boundary events come before the collision events and both
// before the end step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using GameRun = GameRunTest;

constexpr int kCollision = 4;
constexpr int kIntersectBoundary = 1;

// An opaque 16 x 16 sprite given pixel by pixel.
std::string Block() {
  std::string pixels;
  for (int i = 0; i < 16 * 16; ++i) pixels += (i ? "," : "") + std::to_string(0xFF000000u);
  return "{\"name\":\"block\",\"frames\":[{\"width\":16,\"height\":16,\"pixels\":[" + pixels + "]}]}";
}

TEST_F(GameRun, ABallBouncesOffASolidFloorAndCrossesTheTopEdge) {
  const GameRunResult r = Play(
      Game({Obj("floor", {}, "\"sprite\":0,\"solid\":true"),
            Obj("ball",
                {Ev(kCreate, 0, "vspeed = 4;"), Ev(kCollision, 0, "vspeed = -vspeed;" + Say("'bounce'")),
                 Ev(kOther, kIntersectBoundary, Say("'boundary ' + string(y)")), Ev(kStep, kEnd, Say("string(y)"))},
                "\"sprite\":0")},
           {Room("r", {At(0, 0, 24), At(1, 0, 0)})}, "\"sprites\":[" + Block() + "]"),
      {"--steps", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"4", "8", "bounce", "4", "0", "boundary -4", "-4"}));
}

}  // namespace
