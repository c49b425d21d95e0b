// The resource functions of game code on a game held in memory: the tables after deletions, sprites and
// backgrounds from picture files (strips, animated GIFs, missing and damaged files), copies, merges and
// assignments (also of a resource to itself), saving as BMP, objects' parents and events changed while their
// code runs, and stored rooms changed while another room is played.
#include <gif_lib.h>

#include <filesystem>
#include <fstream>

#include "GameWorld.h"
#include "platform/PictureFile.h"
#include "resources/Background_Main.h"
#include "resources/Path_Main.h"
#include "resources/Sprite_Main.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Object_Lists.h"

namespace fs = std::filesystem;

namespace {

using namespace gameworld;

RValue S(const std::string& s) { return RValue(s); }
RValue R(double d) { return RValue(d); }

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class ResourceFunctions : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("resource_functions_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
    GameWorld::TearDown();
  }
  double Real(const std::string& name, const std::vector<RValue>& args) { return Call(name, args).real; }
  std::vector<std::string> Shown() { return std::exchange(errors, {}); }

  // A strip of four 10 x 10 frames coloured red, green, blue and white, as a BMP file.
  static void WriteStrip(const std::string& name) {
    std::vector<uint32_t> pixels(40 * 10);
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 40; ++x) pixels[y * 40 + x] = colours[x / 10];
    ASSERT_TRUE(WriteBitmapFile(name, CBitmap32(40, 10, pixels)));
  }

  fs::path previous_, dir_;
};

// An animation on a 4 x 2 screen of colours 0 black, 1 red, 2 green: a full red frame that stays in place,
// then a 2 x 1 frame at (1, 1) of green and a transparent pixel (index 0), then a 1 x 1 green frame at (3, 0)
// after which the canvas is refilled.
void WriteGif(const std::string& name) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(name.c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, 4, 2, 8, 0, map);  // takes a copy
  GifFreeMapObject(map);
  struct {
    int left, top, width, height;
    std::vector<GifByteType> pixels;
    int disposal, transparent;
  } frames[] = {{0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR},
                {1, 1, 2, 1, {2, 0}, DISPOSE_BACKGROUND, 0},
                {3, 0, 1, 1, {2}, DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR}};
  for (auto& f : frames) {
    const GraphicsControlBlock control{f.disposal, false, 0, f.transparent};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr), GIF_OK);
    ASSERT_EQ(EGifPutLine(gif, f.pixels.data(), static_cast<int>(f.pixels.size())), GIF_OK);
  }
  ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

TEST_F(ResourceFunctions, GettersOfADeletedSpriteAnswerMinusOneAndItsNameUndefined) {
  NewSpriteSlot();
  GetSprite(0)->AssignBitmap(CBitmap32::Filled(3, 2, 0xFF), false, true, false, false, false, 1, 1);
  EXPECT_EQ(Real("sprite_get_width", {R(0)}), 3);
  EXPECT_EQ(Real("sprite_delete", {R(0)}), 1);
  for (const char* getter : {"sprite_get_width", "sprite_get_number", "sprite_get_xoffset", "sprite_get_bbox_right",
                             "sprite_get_precise"})
    EXPECT_EQ(Real(getter, {R(0)}), -1) << getter;
  EXPECT_EQ(Real("sprite_exists", {R(0)}), 0);
  EXPECT_EQ(Call("sprite_get_name", {R(0)}).string, "<undefined>");
  EXPECT_TRUE(Shown().empty());
  // The messages, and 0 (not -1) from a duplicate of what is not there.
  EXPECT_EQ(Real("sprite_delete", {R(0)}), 0);
  EXPECT_EQ(Real("sprite_duplicate", {R(0)}), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Trying to delete non-existing sprite.",
                                               "Trying to duplicate non-existing sprite."}));
}

TEST_F(ResourceFunctions, AStripOfFourFramesBecomesASpriteOfFourFrames) {
  WriteStrip("strip.bmp");
  // transparent 0.5 counts, smooth and preload 0.5 do not.
  const double index = Real("sprite_add", {S("strip.bmp"), R(4), R(1), R(0.5), R(0.5), R(0.5), R(3), R(4)});
  ASSERT_EQ(index, 0);
  const CSprite& sprite = *GetSprite(0);
  EXPECT_EQ(Call("sprite_get_name", {R(0)}).string, "__newsprite0");
  EXPECT_EQ(sprite.ImageCount(), 4);
  EXPECT_EQ(sprite.Width(), 10);
  EXPECT_EQ(sprite.Height(), 10);
  EXPECT_EQ(Real("sprite_get_xoffset", {R(0)}), 3);
  EXPECT_EQ(Real("sprite_get_yoffset", {R(0)}), 4);
  EXPECT_EQ(Real("sprite_get_transparent", {R(0)}), 1);
  EXPECT_EQ(Real("sprite_get_smooth", {R(0)}), 0);
  EXPECT_EQ(Real("sprite_get_preload", {R(0)}), 0);
  // Frame 2 is the blue block; the bottom-left colour (red) is transparent in every frame.
  EXPECT_EQ(sprite.Images()[2].Pixel(5, 5), kBlue);
  EXPECT_EQ(sprite.Images()[0].Pixel(5, 5) >> 24, 0u);
  EXPECT_EQ(sprite.Images()[3].Pixel(0, 0), kWhite);
  // More frames than the picture has columns is refused and makes no slot.
  EXPECT_EQ(Real("sprite_add", {S("strip.bmp"), R(41), R(1), R(0), R(0), R(0), R(0), R(0)}), -1);
  EXPECT_EQ(Real("sprite_add", {S("strip.bmp"), R(1e9), R(1), R(0), R(0), R(0), R(0), R(0)}), -1);
  EXPECT_EQ(Sprites().Count(), 1);
}

TEST_F(ResourceFunctions, AnAnimatedGifBecomesOneFramePerImageComposedAsShown) {
  WriteGif("anim.GIF");
  ASSERT_EQ(Real("sprite_add", {S("anim.GIF"), R(1), R(0), R(0), R(0), R(0), R(0), R(0)}), 0);
  const CSprite& sprite = *GetSprite(0);
  ASSERT_EQ(sprite.ImageCount(), 3);
  EXPECT_EQ(sprite.Width(), 4);
  EXPECT_EQ(sprite.Height(), 2);
  EXPECT_EQ(sprite.Images()[0].Pixels(), std::vector<uint32_t>(8, kRed));
  // The second frame is drawn over the first, its transparent pixel showing the red below.
  EXPECT_EQ(sprite.Images()[1].Pixels(),
            (std::vector<uint32_t>{kRed, kRed, kRed, kRed, kRed, kGreen, kRed, kRed}));
  // The second frame asked for the canvas to be refilled: the third starts from the load colour.
  EXPECT_EQ(sprite.Images()[2].Pixel(3, 0), kGreen);
  EXPECT_EQ(sprite.Images()[2].Pixel(0, 0), kPictureBackground);
}

TEST_F(ResourceFunctions, AMissingOrDamagedPictureLeavesTheListsAsTheyWere) {
  std::ofstream("damaged.png") << "\x89PNG\r\n\x1a\n this is no picture";
  std::ofstream("damaged.gif") << "GIF89a\x04";
  // The header of a 20000 x 20000 picture, with nothing after it.
  const uint8_t huge[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0x20, 0x4E, 0, 0,
                          0x20, 0x4E, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0, 0};
  std::ofstream("huge.bmp", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
  WriteStrip("strip.bmp");
  ASSERT_EQ(Real("sprite_add", {S("strip.bmp"), R(2), R(1), R(0), R(0), R(0), R(0), R(0)}), 0);
  ASSERT_EQ(Real("background_add", {S("strip.bmp"), R(0), R(0), R(0)}), 0);
  for (const char* file : {"missing.png", "damaged.png", "damaged.gif", "huge.bmp", ""}) {
    EXPECT_EQ(Real("sprite_add", {S(file), R(1), R(1), R(0), R(0), R(0), R(0), R(0)}), -1) << file;
    EXPECT_EQ(Real("sprite_add_alpha", {S(file), R(1), R(1), R(0), R(0), R(0)}), -1) << file;
    EXPECT_EQ(Real("background_add", {S(file), R(0), R(0), R(0)}), -1) << file;
    EXPECT_EQ(Real("background_add_alpha", {S(file), R(0)}), -1) << file;
    // A failed replace keeps the old resource whole.
    EXPECT_EQ(Real("sprite_replace", {R(0), S(file), R(1), R(1), R(0), R(0), R(0), R(0), R(0)}), 0) << file;
    EXPECT_EQ(Real("background_replace", {R(0), S(file), R(0), R(0), R(0)}), 0) << file;
  }
  EXPECT_EQ(Sprites().Count(), 1);
  EXPECT_EQ(Backgrounds().Count(), 1);
  EXPECT_EQ(GetSprite(0)->ImageCount(), 2);
  EXPECT_EQ(GetSprite(0)->Width(), 20);
  EXPECT_EQ(GetBackground(0)->Width(), 40);
  EXPECT_TRUE(Shown().empty());
  // A replace that works takes the new picture in the same slot.
  EXPECT_EQ(Real("sprite_replace", {R(0), S("strip.bmp"), R(4), R(1), R(0), R(0), R(0), R(0), R(0)}), 1);
  EXPECT_EQ(GetSprite(0)->ImageCount(), 4);
  EXPECT_EQ(Real("sprite_replace", {R(5), S("strip.bmp"), R(4), R(1), R(0), R(0), R(0), R(0), R(0)}), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Trying to replace non-existing sprite."});
}

TEST_F(ResourceFunctions, AssigningOrMergingAResourceWithItselfChangesNothing) {
  WriteStrip("strip.bmp");
  ASSERT_EQ(Real("sprite_add", {S("strip.bmp"), R(2), R(1), R(0), R(0), R(0), R(0), R(0)}), 0);
  ASSERT_EQ(Real("sprite_add", {S("strip.bmp"), R(4), R(1), R(0), R(0), R(0), R(0), R(0)}), 1);
  const std::vector<CBitmap32> frames = GetSprite(0)->Images();
  Call("sprite_assign", {R(0), R(0)});
  Call("sprite_merge", {R(0), R(0)});
  EXPECT_EQ(GetSprite(0)->ImageCount(), 2);
  EXPECT_EQ(GetSprite(0)->Images()[1].Pixels(), frames[1].Pixels());
  // Merging another sprite scales its frames to this one's size.
  Call("sprite_merge", {R(0), R(1)});
  EXPECT_EQ(GetSprite(0)->ImageCount(), 6);
  EXPECT_EQ(GetSprite(0)->Images()[5].Width(), 20);
  EXPECT_EQ(GetSprite(0)->Images()[5].Pixel(19, 9), kWhite);
  // Assigning into an emptied slot fills it; from nothing it is an error.
  Call("sprite_delete", {R(1)});
  Call("sprite_assign", {R(1), R(0)});
  EXPECT_EQ(GetSprite(1)->ImageCount(), 6);
  Call("sprite_assign", {R(0), R(7)});
  Call("sprite_merge", {R(7), R(0)});
  Call("sprite_merge", {R(0), R(7)});

  NewBackgroundSlot();
  GetBackground(0)->CreateColor(2, 2, 0x0000FF, false);
  Call("background_assign", {R(0), R(0)});
  EXPECT_EQ(GetBackground(0)->Image()->Pixel(1, 1), kRed);
  const double path = Real("path_add", {});
  Call("path_add_point", {R(path), R(1), R(2), R(100)});
  Call("path_assign", {R(path), R(path)});
  Call("path_append", {R(path), R(path)});
  EXPECT_EQ(Real("path_get_number", {R(path)}), 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Error assigning a sprite.", "Trying to merge to non-existing sprite.",
                                               "Trying to merge from non-existing sprite."}));
}

TEST_F(ResourceFunctions, ImagesOfAbsurdSizesAreRefused) {
  EXPECT_EQ(Real("background_create_color", {R(1e9), R(1e9), R(0), R(0)}), -1);
  EXPECT_EQ(Real("background_create_gradient", {R(100000), R(100000), R(0), R(255), R(1), R(0)}), -1);
  EXPECT_EQ(Backgrounds().Count(), 0);
  // Sizes below one pixel make one pixel.
  EXPECT_EQ(Real("background_create_gradient", {R(-5), R(0), R(0), R(255), R(1), R(0)}), 0);
  EXPECT_EQ(Real("background_get_width", {R(0)}), 1);
}

TEST_F(ResourceFunctions, SavedFramesAndBackgroundsReadBackAsTheyWere) {
  WriteStrip("strip.bmp");
  ASSERT_EQ(Real("sprite_add", {S("strip.bmp"), R(4), R(1), R(0), R(0), R(0), R(0), R(0)}), 0);
  Call("sprite_save", {R(0), R(2), S("frame.bmp")});
  const std::unique_ptr<CBitmap32> frame = LoadPictureFile("frame.bmp");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Pixels(), GetSprite(0)->Images()[2].Pixels());
  Call("sprite_save", {R(0), R(4), S("none.bmp")});  // no such frame: nothing written
  EXPECT_FALSE(fs::exists("none.bmp"));
  NewBackgroundSlot();
  GetBackground(0)->CreateGradient(3, 2, 0x0000FF, 0xFF0000, 0, false);
  Call("background_save", {R(0), S("back.bmp")});
  const std::unique_ptr<CBitmap32> back = LoadPictureFile("back.bmp");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Pixels(), GetBackground(0)->Image()->Pixels());
  Call("sprite_save", {R(0), R(0), S("")});
  Call("background_save", {R(3), S("x.bmp")});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Trying to save sprite bitmap to empty image file name.",
                                               "Trying to save non-existing background bitmap."}));
  // Only the files asked for: nothing half written is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

TEST_F(ResourceFunctions, AParentSetAtRunTimeReachesTheFamilyAndRefusesCycles) {
  const int32_t a = AddObject(), b = AddObject(), c = AddObject();
  const int32_t room = AddRoom();
  Place(room, b, 0, 0);
  Place(room, c, 0, 0);
  RoomStart(room, false);
  CInstance* self = LiveInstances().at(0);
  EXPECT_EQ(Value("instance_number(" + std::to_string(a) + ")", self).real, 0);
  Call("object_set_parent", {R(b), R(a)});
  Call("object_set_parent", {R(c), R(b)});
  EXPECT_EQ(Value("instance_number(" + std::to_string(a) + ")", self).real, 2);
  Run("with (" + std::to_string(a) + ") x += 5", self);
  EXPECT_EQ(LiveInstances().at(1)->x, 5);
  EXPECT_EQ(Real("object_is_ancestor", {R(c), R(a)}), 1);
  EXPECT_EQ(Real("object_is_ancestor", {R(a), R(c)}), 0);
  EXPECT_EQ(Real("object_is_ancestor", {R(a), R(-1)}), 0);
  EXPECT_EQ(Real("object_is_ancestor", {R(99), R(a)}), -1);
  // Cycles and missing parents leave the parent as it was.
  Call("object_set_parent", {R(a), R(a)});
  Call("object_set_parent", {R(a), R(c)});
  Call("object_set_parent", {R(a), R(99)});
  EXPECT_EQ(Real("object_get_parent", {R(a)}), -1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Creating a cycle in the parent relation.",
                                               "Creating a cycle in the parent relation.",
                                               "Setting a non-existing parent."}));
  // A negative parent removes it.
  Call("object_set_parent", {R(b), R(-7)});
  EXPECT_EQ(Value("instance_number(" + std::to_string(a) + ")", self).real, 0);
}

TEST_F(ResourceFunctions, AKeptRoomEnteredAgainSeesParentsSetWhileItWasAway) {
  const int32_t parent = AddObject(), child = AddObject();
  const int32_t kept = AddRoom("", true), away = AddRoom();
  Place(kept, child, 0, 0);
  Place(away, parent, 0, 0);
  RoomStart(kept, false);
  GoTo(away);
  Call("object_set_parent", {R(child), R(parent)});
  GoTo(kept);
  EXPECT_EQ(Value("instance_number(" + std::to_string(parent) + ")", LiveInstances().at(0)).real, 1);
}

TEST_F(ResourceFunctions, CodeThatClearsOrDeletesWhatRunsItGoesOnToItsEnd) {
  const int32_t clearer = AddObject(), deleter = AddObject(), other = AddObject();
  On(clearer, kEventStep, 0, "object_event_clear(" + std::to_string(clearer) + ", 3, 0); x = 7; y = object_get_sprite(0);");
  On(deleter, kEventStep, 0, "object_delete(" + std::to_string(deleter) + "); x = 9;");
  On(deleter, kEventStep, 0, "y = 3");  // a second action of the deleted object's list
  On(other, kEventStep, 0, "x += 1");
  const int32_t line = NewTimeLineSlot();
  GetTimeLine(line)->AddMoment(0);
  Call("timeline_moment_add", {R(line), R(0), S("timeline_delete(" + std::to_string(line) + "); x = 11;")});
  const int32_t room = AddRoom();
  Place(room, clearer, 0, 0);
  Place(room, deleter, 0, 0);
  Place(room, other, 0, 0);
  RoomStart(room, false);
  BuildEventLists();
  DispatchPass(kEventStep, 0);
  const std::vector<CInstance*> live = LiveInstances();
  EXPECT_EQ(live[0]->x, 7);
  EXPECT_EQ(live[1]->x, 9);
  EXPECT_EQ(live[1]->y, 0);  // the list ended with the object
  EXPECT_EQ(live[2]->x, 1);
  EXPECT_EQ(EventList(kEventStep, 0), std::vector<int32_t>{other});
  PerformMoment(live[2], live[2], line, 0);
  EXPECT_EQ(live[2]->x, 11);
  EXPECT_FALSE(TimeLineExists(line));
  // Events added at run time run from the next pass on.
  Call("object_event_add", {R(clearer), R(3), R(0), S("x += 100")});
  DispatchPass(kEventStep, 0);
  EXPECT_EQ(live[0]->x, 107);
  EXPECT_EQ(live[2]->x, 12);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ResourceFunctions, InstancesAddedToAStoredRoomGetIdsTheRoomBeingPlayedNeverGives) {
  const int32_t object = AddObject();
  const int32_t first = AddRoom(), second = AddRoom();
  Place(first, object, 0, 0);
  Place(second, object, 5, 5);
  RoomStart(first, false);
  CInstance* self = LiveInstances().at(0);
  const int32_t copy = static_cast<int32_t>(Real("room_duplicate", {R(second)}));
  EXPECT_EQ(copy, 2);
  EXPECT_EQ(Call("room_get_name", {R(copy)}).string, "__newroom2");
  const double added = Real("room_instance_add", {R(copy), R(30), R(40), R(object)});
  const double created = Value("instance_create(0, 0, " + std::to_string(object) + ")", self).real;
  EXPECT_EQ(created, added + 1);
  EXPECT_EQ(Real("room_instance_add", {R(17), R(0), R(0), R(object)}), -1);
  EXPECT_EQ(GetRoom(second)->placed.size(), 1u);  // the copy's instances are its own
  GoTo(copy);
  const std::vector<CInstance*> live = LiveInstances();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[1]->id, added);
  EXPECT_EQ(live[1]->x, 30);
  EXPECT_NE(live[0]->id, live[1]->id);
  // A cleared room starts empty; tiles need a background.
  Call("room_instance_clear", {R(copy)});
  EXPECT_TRUE(GetRoom(copy)->placed.empty());
  EXPECT_EQ(Real("room_tile_add", {R(copy), R(0), R(0), R(0), R(8), R(8), R(1), R(2), R(3)}), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Background does not exist."});
  NewBackgroundSlot();
  const double tile = Real("room_tile_add_ext", {R(copy), R(0), R(0), R(0), R(8), R(8), R(1), R(2), R(3), R(2), R(2), R(0.5)});
  EXPECT_EQ(tile, RoomIds().lastTileId);
  EXPECT_EQ(GetRoom(copy)->tiles.back().xscale, 2);
}

}  // namespace
