#include "resources/Room_Order.h"

#include "script/Variable_Main.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

namespace {
std::vector<int32_t>& Order() {
  static CRunnerState<std::vector<int32_t>> order;
  return *order;
}
}  // namespace

const std::vector<int32_t>& RoomOrder() { return Order(); }

bool ReadRoomOrder(CStream& stream, bool (*roomExists)(int32_t index)) {
  Order().clear();
  CSync s = CSync::Loader(stream);
  std::vector<int32_t> order;
  // Each index is checked as it is read, so reading stops at the first that names no room.
  auto syncRoom = [roomExists](CSync& s, int32_t& room) {
    Sync(s, room);
    if (s.Active()) s.Check(roomExists(room));
  };
  SyncList(s, order, syncRoom, MinBytes<int32_t>());
  if (s.Failed() || order.empty()) return false;
  Order() = std::move(order);
  return true;
}

namespace {

// The first or last room of the room order; -1 while there is no order.
template <bool Last>
bool GetOrderEnd(CVariableOwner*, int, RValue& result) {
  const std::vector<int32_t>& order = RoomOrder();
  result.SetReal(order.empty() ? -1 : (Last ? order.back() : order.front()));
  return true;
}

constexpr RBuiltinVariableRow kRoomOrderRows[] = {
    {"room_first", GetOrderEnd<false>, nullptr},
    {"room_last", GetOrderEnd<true>, nullptr},
};

}  // namespace

void RegisterRoomOrderVariables() { DefineBuiltinVariables(kRoomOrderRows); }
