// The fewest bytes of every game data record, as its description counts them, are the bytes its smallest
// record occupies when written: counts read from the data are checked against these sizes, so a size that
// is too large would refuse good data and one too small would let a damaged count allocate too much.
#include <gtest/gtest.h>

#include <functional>

#include "resources/Background_Class.h"
#include "resources/Event_Class.h"
#include "resources/Font_Class.h"
#include "resources/Path_Class.h"
#include "resources/Room_Class.h"
#include "resources/Script_Class.h"
#include "resources/Sprite_Class.h"
#include "resources/TimeLine_Class.h"
#include "sound/Sound_Class.h"
#include "startup/DataNew_Class.h"
#include "runtime/Extension_Class.h"
#include "runtime/Help_Main.h"
#include "base/Option_Main.h"
#include "base/Support_Sync.h"

namespace {

template <class T>
size_t WrittenBytes(const T& record) {
  CStream s;
  SaveRecord(s, record);
  return s.Size();
}

// The smallest record of a kind with its description's minimum.
template <class T>
std::pair<size_t, size_t> Sizes(T smallest) {
  return {MinBytes<T>(), WrittenBytes(smallest)};
}

TEST(RecordSizes, TheCountedMinimumIsTheSmallestRecordWritten) {
  // A compressed block always there counts only its length Integer; an empty one is written deflated.
  const size_t emptyBlock = DeflateZlib({}).size();
  RRoomRecord room;
  room.layers.clear();
  room.views.clear();
  RSoundRecord sound;
  sound.fileType.clear();
  RGameInformation information;
  information.caption.clear();
  RGameSettings settings;
  settings.ShowProgressBar = false;  // without the bar pictures
  const struct {
    const char* kind;
    std::function<std::pair<size_t, size_t>()> sizes;
    size_t beyondMinimum;
  } cases[] = {
      {"path point", [] { return Sizes(RPathPoint{}); }, 0},
      {"path", [] { return Sizes(RPathRecord{}); }, 0},
      {"background", [] { return Sizes(RBackgroundRecord{}); }, 0},
      {"sound", [&sound] { return Sizes(sound); }, 0},
      {"sprite", [] { return Sizes(RSpriteRecord{}); }, 0},
      {"glyph", [] { return Sizes(RGlyph{}); }, 0},
      {"font", [] { return Sizes(RFontRecord{}); }, emptyBlock},
      {"room layer", [] { return Sizes(RRoomLayerRecord{}); }, 0},
      {"room view", [] { return Sizes(RRoomViewRecord{}); }, 0},
      {"placed instance", [] { return Sizes(RRoomInstanceRecord{}); }, 0},
      {"tile", [] { return Sizes(RRoomTileRecord{}); }, 0},
      {"room", [&room] { return Sizes(room); }, 0},
      {"included file", [] { return Sizes(RIncludedFileRecord{}); }, 0},
      {"game information", [&information] { return Sizes(information); }, emptyBlock},
      {"game settings", [&settings] { return Sizes(settings); }, 0},
      {"action", [] { return Sizes(RActionRecord{}); }, 0},
      {"event", [] { return Sizes(REventRecord{}); }, 0},
      {"time line", [] { return Sizes(RTimeLineRecord{}); }, 0},
      {"script", [] { return Sizes(RScriptRecord{}); }, emptyBlock},
      {"extension function", [] { return Sizes(RExtensionFunctionRecord{}); }, 0},
      {"extension constant", [] { return Sizes(RExtensionConstantRecord{}); }, 0},
      {"extension file", [] { return Sizes(RExtensionFileRecord{}); }, 0},
      // The contents block of a package without files still holds its seed.
      {"extension package", [] { return Sizes(RExtensionPackageRecord{}); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto [minimum, written] = c.sizes();
    EXPECT_EQ(minimum + c.beyondMinimum, written);
  }
  // The sizes the readers checked by hand before: a placed instance, a tile, an included file.
  EXPECT_EQ(MinBytes<RRoomInstanceRecord>(), 5u * 4);
  EXPECT_EQ(MinBytes<RRoomTileRecord>(), 9u * 4);
  EXPECT_EQ(MinBytes<RIncludedFileRecord>(), 11u * 4);
  // Thirteen Integers and Booleans and two empty Strings: an action count is checked against this.
  EXPECT_EQ(MinBytes<RActionRecord>(), 15u * 4);
  // The sizes the extension package reader checked its counts against.
  EXPECT_EQ(MinBytes<RExtensionFunctionRecord>(), (7 + kExtensionArgumentTypeCount) * 4);
  EXPECT_EQ(MinBytes<RExtensionConstantRecord>(), 3u * 4);
  EXPECT_EQ(MinBytes<RExtensionFileRecord>(), 7u * 4);
  EXPECT_EQ(MinBytes<RExtensionPackageRecord>(), 5u * 4);
}

}  // namespace
