// Every shared scene runs without error and makes its draws.
#include "Scenes.h"

namespace {

using Scenes = GraphicsFixture;

TEST_F(Scenes, EachSceneMakesItsDraws) {
  LoadImages({kSceneSprite});
  for (const RScene& scene : kScenes) {
    device->Forget();
    Do(scene.code);
    EXPECT_EQ(device->DrawCount(), scene.draws) << scene.name;
    for (const RRecordedDraw& d : device->Draws()) EXPECT_TRUE(d.accepted) << scene.name;
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
