#include "resources/Room_Order.h"

#include "resources/Resource_List.h"
#include "startup/Support_Reset.h"

namespace {
std::vector<int32_t>& Order() {
  static CRunnerState<std::vector<int32_t>> order;
  return *order;
}
}  // namespace

const std::vector<int32_t>& RoomOrder() { return Order(); }

bool ReadRoomOrder(CStream& stream, bool (*roomExists)(int32_t index)) {
  Order().clear();
  const int32_t count = stream.ReadInteger();
  if (count < 1 || !CountFits(stream, count, 4)) return false;
  std::vector<int32_t> order(static_cast<size_t>(count));
  for (int32_t& room : order) {
    room = stream.ReadInteger();
    if (!roomExists(room)) return false;
  }
  Order() = std::move(order);
  return true;
}
