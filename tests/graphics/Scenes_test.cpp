// Every shared scene runs without error and makes its draws.
#include "Scenes.h"

namespace {

using Scenes = GraphicsFixture;

TEST_F(Scenes, EachSceneMakesItsDraws) {
  LoadImages({kSceneSprite});
  for (const RScene& scene : kScenes) {
    device->Forget();
    Do(scene.code);
    EXPECT_EQ(device->DrawCount(), scene.draws) << scene.name;  // the device counts the draws it accepts
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
