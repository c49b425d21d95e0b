// Rooms read back from a gamepack project: layers (stretched over backgrounds), views, placed instances that
// take their object's defaults, tiles, creation codes and the id counters; damaged rooms refused.
#include <gtest/gtest.h>

#include <climits>

#include "GamePack_Background.h"
#include "GamePack_Objects.h"
#include "GamePack_Rooms.h"
#include "GamePack_Sprite.h"
#include "Project_Text.h"
#include "support/HandBytes.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"
#include "resources/Background_Main.h"
#include "resources/Object_Main.h"
#include "resources/Room_Main.h"
#include "resources/Sprite_Main.h"
#include "runtime/Room_Live.h"
#include "startup/Runner_Load.h"

using namespace gamepack;

namespace {

// Writes the slots into a fresh stream, rewinds it and asserts that the section reader accepts it.
// A failed assertion returns only from this helper, so the setup that calls it carries on.
template <class Record>
void ReadList(const std::vector<Slot<Record>>& slots, void (*write)(CStream&, const Record&),
              bool (*read)(CStream&)) {
  CStream s;
  WriteSlotList(s, slots, write);
  // Writing leaves the position at the end. Without the rewind the reader would start at the end
  // of the stream and fail.
  s.SetPosition(0);
  ASSERT_TRUE(read(s));
}

// Sprite 0: 8 x 4, origin (2, 1), a box set by hand to columns 1 to 6, precise. Backgrounds: 320 x 200 and
// one without pixels. Objects: 0 "wall" with sprite 0, 1 "ball" (child of wall) colliding through the mask
// sprite 0, 2 empty.
class RoomSection : public testing::Test {
 protected:
  // Installs the resources the rooms in these tests refer to, through the same writers and section
  // readers the loader uses.
  void SetUp() override {
    SpriteRecord sprite;
    sprite.width = 8;
    sprite.height = 4;
    sprite.boxMode = 2;
    sprite.box = {1, 0, 6, 3};
    sprite.xOrigin = 2;
    sprite.yOrigin = 1;
    // Two identical frames of 8 x 4, which is 32 pixels each, to match the vector of 32 values.
    sprite.frames.assign(2, CBitmap32(8, 4, std::vector<uint32_t>(32, 0xFF00FF00)));
    ReadList<SpriteRecord>({{{"block", sprite}}}, WriteSpriteRecord, ReadSpriteSection);
    BackgroundRecord sky, none;
    sky.width = 320;
    sky.height = 200;
    // 320 x 200 is 64000 pixels. The second background, "none", is given no image, so stretching a
    // layer over it leaves its scale at 1.
    sky.image = CBitmap32(320, 200, std::vector<uint32_t>(320 * 200, 0xFFFFFFFF));
    ReadList<BackgroundRecord>({{{"sky", sky}}, {{"none", none}}}, WriteBackgroundRecord, ReadBackgroundSection);
    ObjectRecord wall, ball;
    wall.sprite = 0;
    wall.depth = 10;
    wall.solid = true;
    wall.visible = false;
    wall.persistent = true;
    ball.parent = 0;
    ball.mask = 0;
    // The third slot is empty, so object 2 does not exist. Placing an instance of it shows what a
    // missing object gives.
    ReadList<ObjectRecord>({{{"wall", wall}}, {{"ball", ball}}, std::nullopt}, WriteObjectRecord,
                           ReadObjectSection);
  }

  // Writes the project's rooms section and reads it back. When the read succeeds it also expects
  // the whole stream to be consumed, so a reader that stops short of the end fails the test.
  static bool ReadSection(const GameProject& project) {
    CStream s;
    WriteRoomSection(s, project);
    s.SetPosition(0);
    const bool ok = ReadRoomSection(s);
    if (ok) {
      EXPECT_EQ(s.Remaining(), 0u);
    }
    return ok;
  }
};

// Rooms 0 and 2 exist and slot 1 is empty. Only background indices 0 and 1 exist, so the layer
// with background 7 points at nothing. One instance and one tile carry explicit ids, and the rest
// are numbered from them.
constexpr char kProject[] = R"({
  "rooms": [
    { "name": "first", "caption": "Level 1", "width": 640, "height": 480, "speed": 60, "persistent": true,
      "backgroundColor": 255, "showBackgroundColor": false, "code": "score = 0;",
      "layers": [
        { "visible": true, "foreground": true, "background": 0, "x": 5, "y": -6, "tileHorizontally": false,
          "tileVertically": true, "hspeed": 2, "vspeed": -3, "stretch": true },
        { "background": 1, "stretch": true },
        { "background": 7, "stretch": true },
        { "background": 0, "x": 9 } ],
      "viewsEnabled": true,
      "views": [ {}, { "visible": true, "viewX": 1, "viewY": 2, "viewWidth": 3, "viewHeight": 4, "portX": 5,
                       "portY": 6, "portWidth": 7, "portHeight": 8, "hborder": 9, "vborder": 10, "hspeed": 11,
                       "vspeed": 12, "follow": 1 } ],
      "instances": [
        { "x": 100, "y": 50, "object": 0, "code": "speed = 1;" },
        { "x": 10, "y": 20, "object": 1, "id": 100007 },
        { "x": 3, "y": 4, "object": 2 } ],
      "tiles": [
        { "x": 1, "y": 2, "background": 0, "left": 3, "top": 4, "width": 5, "height": 6, "depth": -7 },
        { "x": -1, "background": 1, "depth": 1000000, "id": 10000005 } ] },
    null,
    { "name": "second", "instances": [ { "object": 1 } ], "tiles": [ { "background": 0 } ] }
  ]
})";

TEST_F(RoomSection, EveryFieldIsReadBackFromAProject) {
  const GameProject project = LoadProjectText(kProject);
  ASSERT_TRUE(ReadSection(project));
  ASSERT_EQ(RoomCount(), 3);
  EXPECT_TRUE(RoomExists(0));
  EXPECT_FALSE(RoomExists(1));
  EXPECT_TRUE(RoomExists(2));
  EXPECT_FALSE(RoomExists(3));
  EXPECT_FALSE(RoomExists(-1));
  EXPECT_EQ(RoomName(2), "second");
  EXPECT_EQ(FindRoom("first"), 0);
  // Ids not given follow the highest given one, in project order.
  EXPECT_EQ(RoomIds().lastInstanceId, 100010);
  EXPECT_EQ(RoomIds().lastTileId, 10000007);

  const CRoom& room = *GetRoom(0);
  EXPECT_EQ(room.caption, "Level 1");
  EXPECT_EQ(room.width, 640);
  EXPECT_EQ(room.height, 480);
  EXPECT_EQ(room.speed, 60);
  EXPECT_TRUE(room.persistent);
  EXPECT_EQ(room.backgroundColor, 255);
  EXPECT_FALSE(room.showBackgroundColor);
  EXPECT_EQ(room.creationCode, "score = 0;");

  const CBack& layer = room.backgrounds[0];
  EXPECT_TRUE(layer.visible && layer.foreground && !layer.tileHorizontally && layer.tileVertically);
  EXPECT_EQ(layer.backgroundIndex, 0);
  EXPECT_EQ(layer.x, 5);
  EXPECT_EQ(layer.y, -6);
  EXPECT_EQ(layer.hspeed, 2);
  EXPECT_EQ(layer.vspeed, -3);
  EXPECT_EQ(layer.xscale, 2);  // 640 / 320
  EXPECT_EQ(layer.yscale, 2.4);  // 480 / 200
  EXPECT_EQ(layer.blend, kWhite);
  EXPECT_EQ(layer.alpha, 1);
  // Stretched over a background without pixels or over no background, and not stretched: scale 1.
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(room.backgrounds[i].xscale, 1) << i;
    EXPECT_EQ(room.backgrounds[i].yscale, 1) << i;
  }
  EXPECT_EQ(room.backgrounds[3].x, 9);
  // The project lists four layers, but the room holds at least eight. A layer not listed stays
  // invisible, with background index -1.
  EXPECT_FALSE(room.backgrounds[7].visible);
  EXPECT_EQ(room.backgrounds[7].backgroundIndex, -1);

  EXPECT_TRUE(room.viewsEnabled);
  // View 0 was given as an empty object. It reads back invisible, with a width of 640, the room's
  // width here, and an hspeed of -1.
  EXPECT_FALSE(room.views[0].visible);
  EXPECT_EQ(room.views[0].viewWidth, 640);
  EXPECT_EQ(room.views[0].hspeed, -1);
  const CView& view = room.views[1];
  EXPECT_TRUE(view.visible);
  const int32_t fields[] = {view.viewX, view.viewY, view.viewWidth, view.viewHeight, view.portX, view.portY,
                            view.portWidth, view.portHeight, view.hborder, view.vborder, view.hspeed,
                            view.vspeed};
  // The view fields are listed in the order they were given the values 1 to 12, so field i holds i
  // + 1.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fields[i], i + 1);
  EXPECT_EQ(view.followedObject, 1);
  EXPECT_EQ(view.angle, 0);

  ASSERT_EQ(room.tiles.size(), 2u);
  const RTile& tile = room.tiles[0];
  EXPECT_EQ(tile.x, 1);
  EXPECT_EQ(tile.y, 2);
  EXPECT_EQ(tile.backgroundIndex, 0);
  EXPECT_EQ(tile.left, 3);
  EXPECT_EQ(tile.top, 4);
  EXPECT_EQ(tile.width, 5);
  EXPECT_EQ(tile.height, 6);
  EXPECT_EQ(tile.depth, -7);
  // This tile gave no id, so it takes the next one after the given 10000005.
  EXPECT_EQ(tile.id, 10000006);
  EXPECT_EQ(tile.xscale, 1);
  EXPECT_EQ(tile.blend, kWhite);
  EXPECT_TRUE(tile.visible);
  EXPECT_EQ(room.tiles[1].id, 10000005);
  EXPECT_EQ(room.tiles[1].depth, 1000000);
  EXPECT_EQ(GetRoom(2)->tiles.at(0).id, 10000007);
}

// A rooms section laid out byte by byte: one room with every number distinct, layer 0, view 1, an
// instance and a tile set; its eight Booleans (persistent, show colour, views enabled, and layer 0's visible,
// foreground, tile horizontally, tile vertically, stretch) are set one at a time.
TEST_F(RoomSection, AHandLaidRoomIsReadFieldByField) {
  // Nine passes. Each of the eight Booleans is set alone in passes 0 to 7, and pass 8 leaves all
  // eight false.
  for (size_t on = 0; on <= 8; ++on) {
    SCOPED_TRACE("Boolean " + std::to_string(on) + " set");
    bool b[8] = {};
    if (on < 8) b[on] = true;
    CHandBytes bytes;
    // Section header: a slot count of 1, the slot's "exists" flag, and the room's name.
    bytes.Ints({1}).Bool(true).Str("hall");
    // Room header: version, caption, width, height, speed, persistent, background colour, show
    // colour, and creation code.
    bytes.Int(541).Str("Hall").Ints({640, 400, 45}).Bool(b[0]).Int(0x102030).Bool(b[1]).Str("c = 1;");
    // Eight layers. Layer 0 is visible, foreground, background index, x, y, tile horizontally,
    // tile vertically, hspeed, vspeed and stretch.
    bytes.Int(8).Bool(b[3]).Bool(b[4]).Ints({0, 5, -6}).Bool(b[5]).Bool(b[6]).Ints({2, -3}).Bool(b[7]);
    // Layers 1 to 7 are identical filler: invisible, no background (-1), zero position and speeds,
    // tiled both ways, not stretched.
    for (int i = 1; i < 8; ++i) bytes.Bool(false).Bool(false).Ints({-1, 0, 0}).Bool(true).Bool(true).Ints({0, 0}).Bool(false);
    // The views-enabled flag, then a view count of 8.
    bytes.Bool(b[2]).Int(8);
    for (int i = 0; i < 8; ++i) {
      bytes.Bool(i == 1);
      // Each view writes a visible flag and 13 integers. Only view 1 gets nonzero values: 11, 22
      // and so on up to 143, distinct from every other number in the room.
      for (int32_t v = 1; v <= 13; ++v) bytes.Int(i == 1 ? v * 10 + v : 0);
    }
    // One placed instance: x 7, y 9, object 1, id 100003, then its code.
    bytes.Int(1).Ints({7, 9, 1, 100003}).Str("i = 2;");
    // One tile: x, y, background 0, left, top, width, height, depth -27, and id.
    bytes.Int(1).Ints({21, 22, 0, 23, 24, 25, 26, -27, 10000004});
    // The two id counters close the section. They are read as stored: 100005 is above the
    // instance's 100003, and the asserts below check that it is kept rather than derived.
    bytes.Ints({100005, 10000006});
    CStream s = bytes.Stream();
    ASSERT_TRUE(ReadRoomSection(s));
    EXPECT_EQ(s.Remaining(), 0u);
    ASSERT_EQ(RoomCount(), 1);
    EXPECT_EQ(RoomName(0), "hall");
    EXPECT_EQ(RoomIds().lastInstanceId, 100005);
    EXPECT_EQ(RoomIds().lastTileId, 10000006);

    const CRoom& room = *GetRoom(0);
    EXPECT_EQ(room.caption, "Hall");
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.height, 400);
    EXPECT_EQ(room.speed, 45);
    EXPECT_EQ(room.persistent, b[0]);
    EXPECT_EQ(room.backgroundColor, 0x102030);
    EXPECT_EQ(room.showBackgroundColor, b[1]);
    EXPECT_EQ(room.creationCode, "c = 1;");
    EXPECT_EQ(room.viewsEnabled, b[2]);

    const CBack& layer = room.backgrounds[0];
    EXPECT_EQ(layer.visible, b[3]);
    EXPECT_EQ(layer.foreground, b[4]);
    EXPECT_EQ(layer.backgroundIndex, 0);
    EXPECT_EQ(layer.x, 5);
    EXPECT_EQ(layer.y, -6);
    EXPECT_EQ(layer.tileHorizontally, b[5]);
    EXPECT_EQ(layer.tileVertically, b[6]);
    EXPECT_EQ(layer.hspeed, 2);
    EXPECT_EQ(layer.vspeed, -3);
    // Stretched over the 320 x 200 sky, the layer covers the room.
    EXPECT_EQ(layer.xscale, b[7] ? 2 : 1);
    EXPECT_EQ(layer.yscale, b[7] ? 2 : 1);
    // Layers 1 to 7 come from the filler above, which sets both tiling flags.
    EXPECT_EQ(room.backgrounds[1].backgroundIndex, -1);
    EXPECT_TRUE(room.backgrounds[1].tileHorizontally);

    EXPECT_FALSE(room.views[0].visible);
    const CView& view = room.views[1];
    EXPECT_TRUE(view.visible);
    const int32_t fields[] = {view.viewX, view.viewY, view.viewWidth, view.viewHeight, view.portX,
                              view.portY, view.portWidth, view.portHeight, view.hborder, view.vborder,
                              view.hspeed, view.vspeed, view.followedObject};
    for (int32_t v = 1; v <= 13; ++v) EXPECT_EQ(fields[v - 1], v * 10 + v) << "view field " << v;

    ASSERT_EQ(room.placed.size(), 1u);
    const RRoomInstanceRecord& ball = room.placed[0];
    EXPECT_EQ(ball.x, 7);
    EXPECT_EQ(ball.y, 9);
    EXPECT_EQ(ball.object, 1);
    EXPECT_EQ(ball.id, 100003);
    EXPECT_EQ(ball.code, "i = 2;");

    ASSERT_EQ(room.tiles.size(), 1u);
    const RTile& tile = room.tiles[0];
    // Tile fields of mixed types are gathered as doubles so that one loop can compare all nine.
    const double tileFields[] = {tile.x, tile.y, double(tile.backgroundIndex), double(tile.left), double(tile.top),
                                 double(tile.width), double(tile.height), tile.depth, double(tile.id)};
    const double expected[] = {21, 22, 0, 23, 24, 25, 26, -27, 10000004};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tileFields[i], expected[i]) << "tile field " << i;
  }
}

TEST_F(RoomSection, PlacedInstancesTakeTheirObjectsDefaults) {
  ASSERT_TRUE(ReadSection(LoadProjectText(kProject)));
  // The live room is built from room 0 of kProject. Its instances are created in the order they
  // are listed there.
  const CLiveRoom live(*GetRoom(0));
  const CRoomInstances& instances = live.instances;
  ASSERT_EQ(instances.Count(), 3);

  const CInstance& wall = *instances.At(0);
  // The id worked out in project order, as explained for the id counters above.
  EXPECT_EQ(wall.id, 100008);
  EXPECT_EQ(wall.object_index, 0);
  EXPECT_EQ(wall.creation_code, "speed = 1;");
  EXPECT_EQ(wall.x, 100);
  // The start and previous positions begin at the placement position.
  EXPECT_EQ(wall.ystart, 50);
  EXPECT_EQ(wall.xprevious, 100);
  EXPECT_EQ(wall.sprite_index, 0);
  // The wall has a sprite but no mask of its own, so the mask stays -1 and the box comes from the
  // sprite.
  EXPECT_EQ(wall.mask_index, -1);
  EXPECT_EQ(wall.depth, 10);
  EXPECT_TRUE(wall.solid && !wall.visible && wall.persistent);
  // The box (1, 0)-(6, 3) around the origin (2, 1), placed at (100, 50).
  EXPECT_EQ(wall.bbox_left, 99);
  EXPECT_EQ(wall.bbox_right, 104);
  EXPECT_EQ(wall.bbox_top, 49);
  EXPECT_EQ(wall.bbox_bottom, 52);
  EXPECT_TRUE(wall.use_precise);

  // No sprite of its own: the mask gives the box.
  const CInstance& ball = *instances.At(1);
  EXPECT_EQ(ball.id, 100007);
  EXPECT_EQ(ball.sprite_index, -1);
  EXPECT_EQ(ball.mask_index, 0);
  EXPECT_TRUE(ball.visible && !ball.solid);
  // The same arithmetic at (10, 20) through the mask: left 10 - 2 + 1 = 9, bottom 20 - 1 + 3 = 22.
  EXPECT_EQ(ball.bbox_left, 9);
  EXPECT_EQ(ball.bbox_bottom, 22);
  // The ball's placement in the project carries no code.
  EXPECT_EQ(ball.creation_code, "");

  // An object that does not exist gives nothing: sprite, mask and depth 0, flags false.
  const CInstance& stray = *instances.At(2);
  EXPECT_EQ(stray.object_index, 2);
  EXPECT_EQ(stray.sprite_index, 0);
  EXPECT_EQ(stray.depth, 0);
  EXPECT_FALSE(stray.visible);

  // The per-object tables: the ball counts in the family of its parent.
  EXPECT_EQ(instances.Exact(0), std::vector<CInstance*>{instances.At(0)});
  EXPECT_EQ(instances.Family(0), (std::vector<CInstance*>{instances.At(0), instances.At(1)}));
  EXPECT_EQ(instances.Family(1), std::vector<CInstance*>{instances.At(1)});
  EXPECT_EQ(instances.Exact(2), std::vector<CInstance*>{instances.At(2)});
  EXPECT_EQ(GetRoom(2)->placed.at(0).id, 100010);
}

// One 32 x 16 sprite, imprecise, with its origin at 0 and a box covering every pixel, read into
// sprite slot 0.
TEST(InstanceBox, ScaleAndAngle) {
  SpriteRecord sprite;
  sprite.width = 32;
  sprite.height = 16;
  sprite.boxMode = 2;
  sprite.box = {0, 0, 31, 15};
  sprite.precise = false;
  sprite.frames.emplace_back(32, 16, std::vector<uint32_t>(32 * 16, 0xFF000000));
  CStream s;
  WriteSlotList<SpriteRecord>(s, {{{"s", sprite}}}, WriteSpriteRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadSpriteSection(s));

  CInstance instance(100001, -1, 100, 100);  // no object: sprite and mask 0
  EXPECT_EQ(instance.sprite_index, 0);
  EXPECT_EQ(instance.bbox_left, 100);
  // With origin 0 and the box reaching column 31, the right edge is 100 + 31 = 131.
  EXPECT_EQ(instance.bbox_right, 131);
  EXPECT_FALSE(instance.use_precise);
  instance.image_xscale = -1;
  instance.ComputeBoundingBox();
  EXPECT_EQ(instance.bbox_left, 67);  // from 100 - 32 - 1 to 100: the two ends exchanged
  EXPECT_EQ(instance.bbox_right, 100);
  instance.image_xscale = 1;
  instance.image_angle = 90;
  instance.ComputeBoundingBox();
  // A quarter turn swaps the extents: the 32-wide box becomes 16 wide (15 between edges) and 32
  // tall (31 between edges).
  EXPECT_EQ(instance.bbox_right - instance.bbox_left, 15);
  EXPECT_EQ(instance.bbox_bottom - instance.bbox_top, 31);
  EXPECT_EQ(instance.bbox_bottom, 100);
  instance.image_index = 1.5;
  instance.SetSprite(0);  // one image only
  EXPECT_EQ(instance.image_index, 0);
  instance.SetSprite(-1);
  EXPECT_EQ(instance.bbox_bottom, 100);  // the mask, sprite 0 for an instance of no object, still counts
  instance.SetMask(-1);
  // With neither a sprite nor a mask, every edge is set to the kNoBoundingBox marker.
  EXPECT_EQ(instance.bbox_left, kNoBoundingBox);
  EXPECT_EQ(instance.bbox_bottom, kNoBoundingBox);
  // This plain test has no fixture, so it empties the sprite list it filled before later tests
  // run.
  Sprites().Clear();
}

// ---- Damaged records ----

struct DamagedRoom {
  const char* name;
  void (*damage)(RoomRecord&);
};

// Each case starts from a default room with one instance and breaks one field or count. Layer and
// view lists are cut to nine, above the eight used, and counts are made negative or far too large.
constexpr DamagedRoom kDamagedRooms[] = {
    {"room version", [](RoomRecord& r) { r.version = 540; }},
    {"nine layers", [](RoomRecord& r) { r.layers.resize(9); }},
    {"negative layer count", [](RoomRecord& r) { r.layers.clear(); r.instanceCount = -1; }},
    {"nine views", [](RoomRecord& r) { r.views.resize(9); }},
    {"huge instance count", [](RoomRecord& r) { r.instanceCount = INT32_MAX; }},
    {"negative instance count", [](RoomRecord& r) { r.instanceCount = -1; }},
    {"huge tile count", [](RoomRecord& r) { r.tileCount = 0x10000000; }},
    {"negative tile count", [](RoomRecord& r) { r.tileCount = INT32_MIN; }},
};

TEST_F(RoomSection, DamagedRecordsAreRefusedAndLeaveTheListEmpty) {
  for (const DamagedRoom& c : kDamagedRooms) {
    SCOPED_TRACE(c.name);
    GameProject project;
    RoomRecord room;
    // One real instance, so that a changed instanceCount disagrees with what the record holds.
    room.instances = {{1, 2, 0, 100001, "code"}};
    c.damage(room);
    // The good room comes first, so a refusal must also drop a room that was already read
    // successfully.
    project.rooms = {{{"good", RoomRecord()}}, {{"damaged", room}}};
    // An extra slot is added before reading. A count of 0 afterwards then shows the failed read
    // empties the list, not merely that it added nothing.
    Rooms().NewSlot();
    bool read = true;
    try {
      read = ReadSection(project);
    } catch (const CStreamError&) {
      read = false;  // a count read where the record was cut short may run past the end
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(RoomCount(), 0);
  }
}

TEST_F(RoomSection, ASectionCutAnywhereIsNeverReadAsWhole) {
  GameProject project = LoadProjectText(kProject);
  CStream whole;
  WriteRoomSection(whole, project);
  // The whole three-slot section from kProject is given with the room reader and counter. The 3 is
  // the room count of a complete read.
  ExpectEveryCutRefused(whole, ReadRoomSection, RoomCount, 3);
}

}  // namespace

namespace {

// The objects and rooms sections as the loading sequence reads them: version, body, and the one message of
// a damaged section.
TEST_F(RoomSection, TheLoadingSequenceReadsObjectsAndRooms) {
  // Sections 8 and 9 of the loading sequence. Their captions are checked first so that the test
  // fails plainly if the order changes.
  const std::span<const RGameSection> sections = GameSections().subspan(8, 2);
  ASSERT_STREQ(sections[0].caption, "Loading objects");
  ASSERT_STREQ(sections[1].caption, "Loading rooms");
  std::vector<std::string> messages;
  // Dialog messages are recorded into messages. The default platform is reinstalled at the end of
  // the test.
  InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  for (const int32_t objectVersion : {430, 431}) {
    SCOPED_TRACE(objectVersion);
    // A previous pass may have left rooms behind, and the count is checked after each pass.
    Rooms().Clear();
    ObjectRecord object;
    object.version = objectVersion;
    GameProject project = LoadProjectText(kProject);
    CStream s;
    // Each section body is preceded by its section version, as the loading sequence expects.
    s.WriteInteger(400);
    // Three slots, the last one empty, give an object count of 3 when the read succeeds.
    WriteSlotList<ObjectRecord>(s, {{{"o", object}}, {{"p", object}}, std::nullopt}, WriteObjectRecord);
    s.WriteInteger(420);
    WriteRoomSection(s, project);
    s.SetPosition(0);
    const bool good = objectVersion == 430;
    EXPECT_EQ(ReadSections(s, sections), good);
    EXPECT_EQ(messages, good ? std::vector<std::string>{} : std::vector<std::string>{"Error: Error in resource data."});
    EXPECT_EQ(RoomCount(), good ? 3 : 0);  // a failed section stops the walk
    // When the objects section is refused, its own list is left empty too, and the rooms are never
    // read.
    EXPECT_EQ(ObjectCount(), good ? 3 : 0);
  }
  InstallTestPlatform();
}

}  // namespace
