/*
 * Built-in functions that give game code six container kinds: stack, queue, list, map, priority
 * queue and grid. Each kind keeps its own slot table, and the id handed to game code is the slot
 * index as a real. Every implementation is a DSFunction returning an RValue, which Call copies
 * into the interpreter's result slot. Each one first resolves its id through Get, which reports a
 * missing container and returns nullptr. After that the function returns the zero value instead of
 * acting. Grid coordinates and sizes pass through Coord, and area functions share VisitArea to
 * walk a rectangle or a disk.
 */
#include "runtime/Function_Data_Structures.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/Support_Data_Structures.h"
#include "runtime/Support_Slot_Table.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "base/Support_Reset.h"

namespace {

// Shown by Get for every unknown id of any kind, so game code cannot tell the kinds apart from the
// message.
constexpr std::string_view kMissingMessage = "Data structure with index does not exist.";
constexpr std::string_view kGridTooLargeMessage = "Grid size is too large.";

// One table of slots per kind; an id is a slot index and a destroyed container's slot is reused. Made at
// program start rather than on first use, so that the calls of game code find it without a guard.
template <class T>
CRunnerState<CSlotTable<T>> g_slots;

// Each container kind T gets its own table through the variable template, so a stack id and a list
// id with the same number name different containers.
template <class T>
CSlotTable<T>& Slots() {
  return *g_slots<T>;
}

// The container named by an id argument, or nullptr after reporting that it does not exist.
template <class T>
T* Get(const RValue& id) {
  // Only the real part of the id is read, rounded to a slot index. A free or out-of-range slot
  // gives nullptr and one message.
  T* ds = Slots<T>().Get(RoundToInt64(id.real));
  if (ds == nullptr) ShowRuntimeError(kMissingMessage);
  return ds;
}

template <class T>
RValue Store(std::unique_ptr<T> ds) {
  // The new slot index goes back to game code as a real, which is the id every later call passes
  // in.
  return static_cast<double>(Slots<T>().Add(std::move(ds)));
}

// Truth yields 1 or 0. ValueOrZero turns a lookup that found nothing, given as nullptr, into the
// default RValue.
RValue Real(double v) { return v; }
RValue Truth(bool b) { return b ? 1.0 : 0.0; }
RValue ValueOrZero(const RValue* v) { return v != nullptr ? *v : RValue(); }

// Grid coordinates as integers, bounded far beyond any grid so that arithmetic on them cannot overflow.
int64_t Coord(const RValue& v) {
  // The limit is 2^40. A sum or difference of two clamped values stays within ±2^41, far inside
  // int64_t.
  constexpr int64_t kLimit = int64_t{1} << 40;
  return std::clamp<int64_t>(RoundToInt64(v.real), -kLimit, kLimit);
}

// Every implementation returns its result; functions without one return the zero value.
using DSFunction = RValue (*)(RValue* a);

// Adapts a DSFunction to the interpreter's BuiltinFunction signature. The owner pointers and the
// int are ignored, since no container function depends on the calling instance.
template <DSFunction F>
void Call(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = F(args);
}

// ------------------------------------------------------------------------------------- every kind

template <class T>
RValue Create(RValue*) {
  return Store(std::make_unique<T>());
}

template <class T>
RValue Destroy(RValue* a) {
  // Get runs first so an unknown id is reported. Only then is the same rounded slot freed for
  // reuse.
  if (Get<T>(a[0]) != nullptr) Slots<T>().Remove(RoundToInt64(a[0].real));
  return {};
}

template <class T>
RValue Clear(RValue* a) {
  if (T* ds = Get<T>(a[0])) ds->Clear();
  return {};
}

template <class T>
RValue Copy(RValue* a) {
  // The destination is resolved first. If it is missing, the source is never looked up, so only
  // one message appears. A missing source leaves the destination unchanged. The copy uses T's
  // assignment, so passing the same id twice assigns a container to itself.
  T* ds = Get<T>(a[0]);
  if (ds == nullptr) return {};
  if (const T* source = Get<T>(a[1])) *ds = *source;
  return {};
}

template <class T>
RValue Size(RValue* a) {
  const T* ds = Get<T>(a[0]);
  // A missing container gives the real 0, while Empty below gives the default RValue in that case.
  return Real(ds != nullptr ? static_cast<double>(ds->Size()) : 0.0);
}

template <class T>
RValue Empty(RValue* a) {
  const T* ds = Get<T>(a[0]);
  return ds != nullptr ? Truth(ds->Size() == 0) : RValue();
}

template <class T>
RValue Write(RValue* a) {
  const T* ds = Get<T>(a[0]);
  if (ds == nullptr) return RValue();
  // WriteText gives nothing when the text would be too long. That case yields an empty string with
  // a message, whereas a missing container yields the zero value.
  std::optional<std::string> text = ds->WriteText();
  if (!text) {
    ShowRuntimeError(kMessageStringTooLong);
    return RValue(std::string());
  }
  return RValue(std::move(*text));
}

template <class T>
RValue Read(RValue* a) {
  // Only the string part of argument 1 is read.
  if (T* ds = Get<T>(a[0])) ds->ReadText(a[1].string);
  return {};
}

RValue SetPrecision(RValue* a) {
  // This function takes no container id, so it never reports a missing one.
  SetDataStructurePrecision(a[0].real);
  return {};
}

// ------------------------------------------------------------------------------------------ stack

RValue StackPush(RValue* a) {
  if (CDS_Stack* s = Get<CDS_Stack>(a[0])) s->Push(a[1]);
  return {};
}

RValue StackPop(RValue* a) {
  CDS_Stack* s = Get<CDS_Stack>(a[0]);
  // Pop returns its RValue directly, whereas Top below returns a pointer. A pointer with no
  // element becomes the zero value through ValueOrZero.
  return s != nullptr ? s->Pop() : RValue();
}

RValue StackTop(RValue* a) {
  const CDS_Stack* s = Get<CDS_Stack>(a[0]);
  return s != nullptr ? ValueOrZero(s->Top()) : RValue();
}

// ------------------------------------------------------------------------------------------ queue

RValue QueueEnqueue(RValue* a) {
  if (CDS_Queue* q = Get<CDS_Queue>(a[0])) q->Enqueue(a[1]);
  return {};
}

RValue QueueDequeue(RValue* a) {
  CDS_Queue* q = Get<CDS_Queue>(a[0]);
  return q != nullptr ? q->Dequeue() : RValue();
}

RValue QueueHead(RValue* a) {
  const CDS_Queue* q = Get<CDS_Queue>(a[0]);
  return q != nullptr ? ValueOrZero(q->Head()) : RValue();
}

RValue QueueTail(RValue* a) {
  const CDS_Queue* q = Get<CDS_Queue>(a[0]);
  return q != nullptr ? ValueOrZero(q->Tail()) : RValue();
}

// ------------------------------------------------------------------------------------------- list

RValue ListAdd(RValue* a) {
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Add(a[1]);
  return {};
}

RValue ListInsert(RValue* a) {
  // The position is rounded from the real part. Insert, Replace and Delete receive it unchecked
  // here, so range handling is left to CDS_List.
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Insert(RoundToInt64(a[1].real), a[2]);
  return {};
}

RValue ListReplace(RValue* a) {
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Replace(RoundToInt64(a[1].real), a[2]);
  return {};
}

RValue ListDelete(RValue* a) {
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Delete(RoundToInt64(a[1].real));
  return {};
}

RValue ListFindIndex(RValue* a) {
  const CDS_List* l = Get<CDS_List>(a[0]);
  return l != nullptr ? Real(static_cast<double>(l->FindIndex(a[1]))) : RValue();
}

RValue ListFindValue(RValue* a) {
  const CDS_List* l = Get<CDS_List>(a[0]);
  // At returns nullptr for a position with no element, which becomes the zero value rather than a
  // message.
  return l != nullptr ? ValueOrZero(l->At(RoundToInt64(a[1].real))) : RValue();
}

RValue ListSort(RValue* a) {
  // The truth of argument 1 is passed straight to Sort.
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Sort(ValueIsTrue(a[1]));
  return {};
}

RValue ListShuffle(RValue* a) {
  if (CDS_List* l = Get<CDS_List>(a[0])) l->Shuffle();
  return {};
}

// -------------------------------------------------------------------------------------------- map

RValue MapAdd(RValue* a) {
  if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Add(a[1], a[2]);
  return {};
}

RValue MapReplace(RValue* a) {
  if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Replace(a[1], a[2]);
  return {};
}

RValue MapDelete(RValue* a) {
  if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Delete(a[1]);
  return {};
}

RValue MapExists(RValue* a) {
  const CDS_Map* m = Get<CDS_Map>(a[0]);
  // A key counts as existing when FindValue returns a stored value for it.
  return m != nullptr ? Truth(m->FindValue(a[1]) != nullptr) : RValue();
}

// The map lookups that take a key and give a value or a key.
template <const RValue* (CDS_Map::*Lookup)(const RValue&) const>
RValue MapLookup(RValue* a) {
  // One template serves find_value, find_previous and find_next: the member pointer chooses the
  // lookup, and an absent result becomes the zero value.
  const CDS_Map* m = Get<CDS_Map>(a[0]);
  return m != nullptr ? ValueOrZero((m->*Lookup)(a[1])) : RValue();
}

template <const RValue* (CDS_Map::*End)() const>
RValue MapEnd(RValue* a) {
  const CDS_Map* m = Get<CDS_Map>(a[0]);
  return m != nullptr ? ValueOrZero((m->*End)()) : RValue();
}

// --------------------------------------------------------------------------------------- priority

RValue PriorityAdd(RValue* a) {
  if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->Add(a[1], a[2]);
  return {};
}

RValue PriorityChange(RValue* a) {
  if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->ChangePriority(a[1], a[2]);
  return {};
}

RValue PriorityFindPriority(RValue* a) {
  const CDS_Priority* p = Get<CDS_Priority>(a[0]);
  return p != nullptr ? ValueOrZero(p->FindPriority(a[1])) : RValue();
}

RValue PriorityDeleteValue(RValue* a) {
  if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->DeleteValue(a[1]);
  return {};
}

template <const RValue* (CDS_Priority::*Find)() const>
RValue PriorityFind(RValue* a) {
  const CDS_Priority* p = Get<CDS_Priority>(a[0]);
  return p != nullptr ? ValueOrZero((p->*Find)()) : RValue();
}

// DeleteMin and DeleteMax return their RValue by value, so unlike the Find forms there is no
// pointer to turn into zero.
template <RValue (CDS_Priority::*Remove)()>
RValue PriorityRemove(RValue* a) {
  CDS_Priority* p = Get<CDS_Priority>(a[0]);
  return p != nullptr ? (p->*Remove)() : RValue();
}

// ------------------------------------------------------------------------------------------- grid

// Negative sizes give an empty dimension; sizes beyond the cell limit are refused with a message.
bool GridSize(const RValue& w, const RValue& h, int64_t& width, int64_t& height) {
  // Negative sizes become 0; for example, −3 by 5 gives a 0 × 5 grid. Refusal is decided by
  // CDS_Grid::SizeAllowed after this clamping.
  width = std::max<int64_t>(0, Coord(w));
  height = std::max<int64_t>(0, Coord(h));
  if (CDS_Grid::SizeAllowed(width, height)) return true;
  ShowRuntimeError(kGridTooLargeMessage);
  return false;
}

RValue GridCreate(RValue* a) {
  int64_t w = 0, h = 0;
  // A refused size returns −1 and takes no slot.
  if (!GridSize(a[0], a[1], w, h)) return -1.0;
  return Store(std::make_unique<CDS_Grid>(w, h));
}

RValue GridResize(RValue* a) {
  CDS_Grid* g = Get<CDS_Grid>(a[0]);
  int64_t w = 0, h = 0;
  // A refused size leaves the grid as it was, after the message.
  if (g != nullptr && GridSize(a[1], a[2], w, h)) g->Resize(w, h);
  return {};
}

RValue GridWidth(RValue* a) {
  const CDS_Grid* g = Get<CDS_Grid>(a[0]);
  return g != nullptr ? Real(static_cast<double>(g->Width())) : RValue();
}

RValue GridHeight(RValue* a) {
  const CDS_Grid* g = Get<CDS_Grid>(a[0]);
  return g != nullptr ? Real(static_cast<double>(g->Height())) : RValue();
}

RValue GridClear(RValue* a) {
  // ds_grid_clear fills every cell with argument 1 instead of emptying the grid, so its width and
  // height stay.
  if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->Fill(a[1]);
  return {};
}

RValue GridGet(RValue* a) {
  const CDS_Grid* g = Get<CDS_Grid>(a[0]);
  if (g == nullptr) return {};
  const int64_t x = Coord(a[1]), y = Coord(a[2]);
  // Coordinates outside the grid give the zero value with no message.
  return g->Inside(x, y) ? g->Cell(x, y) : RValue();
}

RValue GridShuffle(RValue* a) {
  if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->Shuffle();
  return {};
}

template <CellOp Op>
RValue GridCellOp(RValue* a) {
  CDS_Grid* g = Get<CDS_Grid>(a[0]);
  // Coordinates are computed even for a missing grid. A cell outside the grid is skipped silently.
  const int64_t x = Coord(a[1]), y = Coord(a[2]);
  if (g != nullptr && g->Inside(x, y)) ApplyCellOp(Op, g->Cell(x, y), a[3]);
  return {};
}

// The cells named by a[1..4] as a region (x1, y1, x2, y2) or by a[1..3] as a disk (xm, ym, r); visit(x, y)
// returns true to stop. The argument after the area is at kAreaEnd<Disk>.
template <bool Disk>
constexpr int kAreaEnd = Disk ? 4 : 5;

template <bool Disk, class Visit>
bool VisitArea(const CDS_Grid& g, const RValue* a, Visit visit) {
  if constexpr (Disk) {
    // Only the centre is clamped through Coord and then turned back into a double. The radius a[3]
    // is passed as the raw real.
    return g.VisitDisk(static_cast<double>(Coord(a[1])), static_cast<double>(Coord(a[2])), a[3].real, visit);
  } else {
    GridRegion r;
    // ClipRegion returning false means nothing to visit, and the && then skips VisitRegion. The
    // result is true only when a visit asked to stop.
    return g.ClipRegion(Coord(a[1]), Coord(a[2]), Coord(a[3]), Coord(a[4]), r) && g.VisitRegion(r, visit);
  }
}

template <bool Disk, CellOp Op>
RValue GridAreaOp(RValue* a) {
  CDS_Grid* g = Get<CDS_Grid>(a[0]);
  if (g == nullptr) return {};
  // The value follows the area: a[5] for a region (x1, y1, x2, y2 in a[1..4]) and a[4] for a disk.
  // This gives the registered counts of 6 and 5.
  const RValue& value = a[kAreaEnd<Disk>];
  VisitArea<Disk>(*g, a, [&](int64_t x, int64_t y) {
    ApplyCellOp(Op, g->Cell(x, y), value);
    // Never stops early, so every cell of the area is changed.
    return false;
  });
  return {};
}

template <CellOp Op>
RValue GridGridRegionOp(RValue* a) {
  CDS_Grid* g = Get<CDS_Grid>(a[0]);
  if (g == nullptr) return {};
  const CDS_Grid* source = Get<CDS_Grid>(a[1]);
  GridRegion r;
  // Argument 1 is the source grid, 2 to 5 the region clipped to the source, and 6 and 7 where that
  // region lands in the destination grid. A missing source reports and changes nothing.
  if (source != nullptr && source->ClipRegion(Coord(a[2]), Coord(a[3]), Coord(a[4]), Coord(a[5]), r))
    g->ApplyGridRegion(Op, *source, r, Coord(a[6]), Coord(a[7]));
  return {};
}

enum class Stat { Sum, Max, Min, Mean };

// Statistics over the real cells of an area; string cells are skipped.
template <bool Disk, Stat S>
RValue GridStat(RValue* a) {
  const CDS_Grid* g = Get<CDS_Grid>(a[0]);
  if (g == nullptr) return {};
  // With no real cell in the area, Max returns −100000000, Min returns 100000000, and Mean returns
  // 0 through the n == 0 test. For example, cells 3, "a" and 5 give sum 8, n 2, mean 4, max 5 and
  // min 3.
  double sum = 0, max = -100000000.0, min = 100000000.0;
  int64_t n = 0;
  VisitArea<Disk>(*g, a, [&](int64_t x, int64_t y) {
    const RValue& v = g->Cell(x, y);
    if (v.IsReal()) {
      sum += v.real;
      if (v.real > max) max = v.real;
      if (v.real < min) min = v.real;
      ++n;
    }
    return false;
  });
  // S is a template argument, so each registered function takes one fixed case. The final return
  // is reached only for a value outside the enum.
  switch (S) {
    case Stat::Sum: return sum;
    case Stat::Max: return max;
    case Stat::Min: return min;
    case Stat::Mean: return n == 0 ? 0.0 : sum / static_cast<double>(n);
  }
  return {};
}

enum class Found { Exists, X, Y };

// The first cell of an area equal to the value (columns outer, rows inner).
template <bool Disk, Found F>
RValue GridValue(RValue* a) {
  const CDS_Grid* g = Get<CDS_Grid>(a[0]);
  if (g == nullptr) return {};
  const RValue& value = a[kAreaEnd<Disk>];
  int64_t fx = 0, fy = 0;
  // The visit stops at the first cell that CompareDSValues finds equal to the value, in the area's
  // own order.
  const bool found = VisitArea<Disk>(*g, a, [&](int64_t x, int64_t y) {
    if (CompareDSValues(g->Cell(x, y), value) != 0) return false;
    fx = x;
    fy = y;
    return true;
  });
  // When nothing matches, X and Y still return 0, which is also a real coordinate. Only the Exists
  // form tells a match at 0 from no match.
  switch (F) {
    case Found::Exists: return Truth(found);
    case Found::X: return static_cast<double>(fx);
    case Found::Y: return static_cast<double>(fy);
  }
  return {};
}

// One registration record: the game-visible name, the wrapped implementation, and how many
// arguments game code passes.
struct FunctionEntry {
  const char* name;
  BuiltinFunction implementation;
  int argumentCount;
};

using Stack = CDS_Stack;
using Queue = CDS_Queue;
using List = CDS_List;
using Map = CDS_Map;
using Priority = CDS_Priority;
using Grid = CDS_Grid;
// These name the bool template argument of the area functions so the table reads as region or
// disk.
constexpr bool kRegion = false;
constexpr bool kDisk = true;

// In registration order.
constexpr FunctionEntry kFunctions[] = {
    {"ds_set_precision", Call<SetPrecision>, 1},
    {"ds_stack_create", Call<Create<Stack>>, 0},
    {"ds_stack_destroy", Call<Destroy<Stack>>, 1},
    {"ds_stack_clear", Call<Clear<Stack>>, 1},
    {"ds_stack_copy", Call<Copy<Stack>>, 2},
    {"ds_stack_size", Call<Size<Stack>>, 1},
    {"ds_stack_empty", Call<Empty<Stack>>, 1},
    {"ds_stack_push", Call<StackPush>, 2},
    {"ds_stack_pop", Call<StackPop>, 1},
    {"ds_stack_top", Call<StackTop>, 1},
    {"ds_stack_write", Call<Write<Stack>>, 1},
    {"ds_stack_read", Call<Read<Stack>>, 2},
    {"ds_queue_create", Call<Create<Queue>>, 0},
    {"ds_queue_destroy", Call<Destroy<Queue>>, 1},
    {"ds_queue_clear", Call<Clear<Queue>>, 1},
    {"ds_queue_copy", Call<Copy<Queue>>, 2},
    {"ds_queue_size", Call<Size<Queue>>, 1},
    {"ds_queue_empty", Call<Empty<Queue>>, 1},
    {"ds_queue_enqueue", Call<QueueEnqueue>, 2},
    {"ds_queue_dequeue", Call<QueueDequeue>, 1},
    {"ds_queue_head", Call<QueueHead>, 1},
    {"ds_queue_tail", Call<QueueTail>, 1},
    {"ds_queue_write", Call<Write<Queue>>, 1},
    {"ds_queue_read", Call<Read<Queue>>, 2},
    {"ds_list_create", Call<Create<List>>, 0},
    {"ds_list_destroy", Call<Destroy<List>>, 1},
    {"ds_list_clear", Call<Clear<List>>, 1},
    {"ds_list_copy", Call<Copy<List>>, 2},
    {"ds_list_size", Call<Size<List>>, 1},
    {"ds_list_empty", Call<Empty<List>>, 1},
    {"ds_list_add", Call<ListAdd>, 2},
    {"ds_list_insert", Call<ListInsert>, 3},
    {"ds_list_replace", Call<ListReplace>, 3},
    {"ds_list_delete", Call<ListDelete>, 2},
    {"ds_list_find_index", Call<ListFindIndex>, 2},
    {"ds_list_find_value", Call<ListFindValue>, 2},
    {"ds_list_sort", Call<ListSort>, 2},
    {"ds_list_shuffle", Call<ListShuffle>, 1},
    {"ds_list_write", Call<Write<List>>, 1},
    {"ds_list_read", Call<Read<List>>, 2},
    {"ds_map_create", Call<Create<Map>>, 0},
    {"ds_map_destroy", Call<Destroy<Map>>, 1},
    {"ds_map_clear", Call<Clear<Map>>, 1},
    {"ds_map_copy", Call<Copy<Map>>, 2},
    {"ds_map_size", Call<Size<Map>>, 1},
    {"ds_map_empty", Call<Empty<Map>>, 1},
    {"ds_map_add", Call<MapAdd>, 3},
    {"ds_map_replace", Call<MapReplace>, 3},
    {"ds_map_delete", Call<MapDelete>, 2},
    {"ds_map_exists", Call<MapExists>, 2},
    {"ds_map_find_value", Call<MapLookup<&Map::FindValue>>, 2},
    {"ds_map_find_previous", Call<MapLookup<&Map::FindPrevious>>, 2},
    {"ds_map_find_next", Call<MapLookup<&Map::FindNext>>, 2},
    {"ds_map_find_first", Call<MapEnd<&Map::First>>, 1},
    {"ds_map_find_last", Call<MapEnd<&Map::Last>>, 1},
    {"ds_map_write", Call<Write<Map>>, 1},
    {"ds_map_read", Call<Read<Map>>, 2},
    {"ds_priority_create", Call<Create<Priority>>, 0},
    {"ds_priority_destroy", Call<Destroy<Priority>>, 1},
    {"ds_priority_clear", Call<Clear<Priority>>, 1},
    {"ds_priority_copy", Call<Copy<Priority>>, 2},
    {"ds_priority_size", Call<Size<Priority>>, 1},
    {"ds_priority_empty", Call<Empty<Priority>>, 1},
    {"ds_priority_add", Call<PriorityAdd>, 3},
    {"ds_priority_change_priority", Call<PriorityChange>, 3},
    {"ds_priority_find_priority", Call<PriorityFindPriority>, 2},
    {"ds_priority_delete_value", Call<PriorityDeleteValue>, 2},
    {"ds_priority_delete_min", Call<PriorityRemove<&Priority::DeleteMin>>, 1},
    {"ds_priority_find_min", Call<PriorityFind<&Priority::FindMin>>, 1},
    {"ds_priority_delete_max", Call<PriorityRemove<&Priority::DeleteMax>>, 1},
    {"ds_priority_find_max", Call<PriorityFind<&Priority::FindMax>>, 1},
    {"ds_priority_write", Call<Write<Priority>>, 1},
    {"ds_priority_read", Call<Read<Priority>>, 2},
    {"ds_grid_create", Call<GridCreate>, 2},
    {"ds_grid_destroy", Call<Destroy<Grid>>, 1},
    {"ds_grid_copy", Call<Copy<Grid>>, 2},
    {"ds_grid_resize", Call<GridResize>, 3},
    {"ds_grid_width", Call<GridWidth>, 1},
    {"ds_grid_height", Call<GridHeight>, 1},
    {"ds_grid_clear", Call<GridClear>, 2},
    {"ds_grid_set", Call<GridCellOp<CellOp::Set>>, 4},
    {"ds_grid_add", Call<GridCellOp<CellOp::Add>>, 4},
    {"ds_grid_multiply", Call<GridCellOp<CellOp::Multiply>>, 4},
    {"ds_grid_set_region", Call<GridAreaOp<kRegion, CellOp::Set>>, 6},
    {"ds_grid_add_region", Call<GridAreaOp<kRegion, CellOp::Add>>, 6},
    {"ds_grid_multiply_region", Call<GridAreaOp<kRegion, CellOp::Multiply>>, 6},
    {"ds_grid_set_disk", Call<GridAreaOp<kDisk, CellOp::Set>>, 5},
    {"ds_grid_add_disk", Call<GridAreaOp<kDisk, CellOp::Add>>, 5},
    {"ds_grid_multiply_disk", Call<GridAreaOp<kDisk, CellOp::Multiply>>, 5},
    {"ds_grid_set_grid_region", Call<GridGridRegionOp<CellOp::Set>>, 8},
    {"ds_grid_add_grid_region", Call<GridGridRegionOp<CellOp::Add>>, 8},
    {"ds_grid_multiply_grid_region", Call<GridGridRegionOp<CellOp::Multiply>>, 8},
    {"ds_grid_get", Call<GridGet>, 3},
    {"ds_grid_get_sum", Call<GridStat<kRegion, Stat::Sum>>, 5},
    {"ds_grid_get_max", Call<GridStat<kRegion, Stat::Max>>, 5},
    {"ds_grid_get_min", Call<GridStat<kRegion, Stat::Min>>, 5},
    {"ds_grid_get_mean", Call<GridStat<kRegion, Stat::Mean>>, 5},
    {"ds_grid_get_disk_sum", Call<GridStat<kDisk, Stat::Sum>>, 4},
    {"ds_grid_get_disk_max", Call<GridStat<kDisk, Stat::Max>>, 4},
    {"ds_grid_get_disk_min", Call<GridStat<kDisk, Stat::Min>>, 4},
    {"ds_grid_get_disk_mean", Call<GridStat<kDisk, Stat::Mean>>, 4},
    {"ds_grid_value_exists", Call<GridValue<kRegion, Found::Exists>>, 6},
    {"ds_grid_value_x", Call<GridValue<kRegion, Found::X>>, 6},
    {"ds_grid_value_y", Call<GridValue<kRegion, Found::Y>>, 6},
    {"ds_grid_value_disk_exists", Call<GridValue<kDisk, Found::Exists>>, 5},
    {"ds_grid_value_disk_x", Call<GridValue<kDisk, Found::X>>, 5},
    {"ds_grid_value_disk_y", Call<GridValue<kDisk, Found::Y>>, 5},
    {"ds_grid_shuffle", Call<GridShuffle>, 1},
    {"ds_grid_write", Call<Write<Grid>>, 1},
    {"ds_grid_read", Call<Read<Grid>>, 2},
};

}  // namespace

void RegisterDataStructureFunctions() {
  // Registers the table entries one by one, in the order they are listed.
  for (const FunctionEntry& f : kFunctions) RegisterFunction(f.name, f.implementation, f.argumentCount);
}
