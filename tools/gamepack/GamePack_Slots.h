// Lists of resource slots as the game data stores them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Support_Stream.h"

namespace gamepack {

// A slot of a list: a named record, or nothing for an empty slot.
template <class Record>
using Slot = std::optional<std::pair<std::string, Record>>;

// A list of slots: the count, then per slot "exists" and, when it exists, the name and the record.
template <class Record>
void WriteSlotList(CStream& stream, const std::vector<Slot<Record>>& slots,
                   void (*writeRecord)(CStream&, const Record&)) {
  stream.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const Slot<Record>& slot : slots) {
    stream.WriteBoolean(slot.has_value());
    if (!slot) continue;
    stream.WriteString(slot->first);
    writeRecord(stream, slot->second);
  }
}

}  // namespace gamepack
