/*
 * Implements the game-code functions that read and change path resources: their length, kind,
 * closed flag, precision and points, positions along them, and editing, copying and transforming
 * them. Getters give -1 for a missing path. Changes go through OnPath, which finds the path from
 * the first argument and passes it with the raw arguments to a small adapter that reads its own
 * arguments from index 1 on and calls the matching CPath method. Creating, duplicating, assigning
 * and deleting use shared helpers with the error texts given here. RegisterPathFunctions installs
 * the path names and the table.
 */
#include "resources/Path_Main.h"
#include "resources/Function_Resource.h"
#include "runtime/Function_Resource.h"
#include "script/Code_Error.h"

using namespace resource_args;

namespace {

using Args = RValue*;

// One getter per CPath member, made by the shared Getter template over the Paths list.
template <auto Field>
constexpr BuiltinFunction PathGetter = Getter<CPath, Paths, Field>;

// A defining point's coordinate (path, n) or a position's (path, fraction); -1 for a missing path.
template <double RPathPoint::*Field>
void PointGetter(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const CPath* path = GetPath(Int(args, 0));
  // Reads the defining point with index n, which is the second argument as an integer.
  result.SetReal(path != nullptr ? path->PointAt(Int(args, 1)).*Field : -1);
}
template <double RPathPoint::*Field>
void PositionGetter(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const CPath* path = GetPath(Int(args, 0));
  // Reads the position at the fraction given by the second argument as a real, which PositionAt
  // works out along the path.
  result.SetReal(path != nullptr ? path->PositionAt(Real(args, 1)).*Field : -1);
}

// A change of the first argument's path with the arguments after it; nothing for a missing path.
template <void (*Change)(CPath&, const Args)>
void OnPath(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  // A missing path is skipped without an error, unlike append, duplicate and delete.
  if (CPath* path = GetPath(Int(args, 0))) Change(*path, args);
}
// Each adapter takes its values from index 1 on, since index 0 held the path's number.
void SetKind(CPath& p, const Args a) { p.SetKind(Int(a, 1)); }
void SetClosed(CPath& p, const Args a) { p.SetClosed(Flag(a, 1)); }
void SetPrecision(CPath& p, const Args a) { p.SetPrecision(Int(a, 1)); }
void AddPoint(CPath& p, const Args a) { p.AddPoint(Real(a, 1), Real(a, 2), Real(a, 3)); }
void InsertPoint(CPath& p, const Args a) { p.InsertPoint(Int(a, 1), Real(a, 2), Real(a, 3), Real(a, 4)); }
void ChangePoint(CPath& p, const Args a) { p.ChangePoint(Int(a, 1), Real(a, 2), Real(a, 3), Real(a, 4)); }
void DeletePoint(CPath& p, const Args a) { p.DeletePoint(Int(a, 1)); }
void ClearPoints(CPath& p, const Args) { p.ClearPoints(); }
void Reverse(CPath& p, const Args) { p.Reverse(); }
void Mirror(CPath& p, const Args) { p.Mirror(); }
void Flip(CPath& p, const Args) { p.Flip(); }
void Rotate(CPath& p, const Args a) { p.Rotate(Real(a, 1)); }
void Scale(CPath& p, const Args a) { p.Scale(Real(a, 1), Real(a, 2)); }
void Shift(CPath& p, const Args a) { p.Shift(Real(a, 1), Real(a, 2)); }

// Returns the index of a fresh path slot.
void Add(CVariableOwner*, CVariableOwner*, int, RValue& result, Args) { result.SetReal(NewPathSlot()); }

constexpr char kDuplicateMissing[] = "Trying to duplicate non-existing path.";
constexpr char kAssignFailed[] = "Error assigning a path.";
constexpr char kDeleteMissing[] = "Trying to delete non-existing path.";

void Append(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  CPath* path = GetPath(Int(args, 0));
  const CPath* other = GetPath(Int(args, 1));
  // The target is checked first, so when both paths are missing only the target's message is
  // shown.
  if (path == nullptr) {
    ShowRuntimeError("Appending to non-existing path.");
  } else if (other == nullptr) {
    ShowRuntimeError("Appending a non-existing path.");
  } else {
    const CPath copy = *other;  // a path appended to itself doubles once
    path->Append(copy);
  }
}

// Each entry holds the script name, the function and its argument count; the counts include the
// path index.
constexpr FunctionDefinition kPathFunctions[] = {
    {"path_get_length", PathGetter<&CPath::Length>, 1},
    {"path_get_kind", PathGetter<&CPath::Kind>, 1},
    {"path_get_closed", PathGetter<&CPath::Closed>, 1},
    {"path_get_precision", PathGetter<&CPath::Precision>, 1},
    {"path_get_number", PathGetter<&CPath::PointCount>, 1},
    {"path_get_point_x", PointGetter<&RPathPoint::x>, 2},
    {"path_get_point_y", PointGetter<&RPathPoint::y>, 2},
    {"path_get_point_speed", PointGetter<&RPathPoint::speed>, 2},
    {"path_get_x", PositionGetter<&RPathPoint::x>, 2},
    {"path_get_y", PositionGetter<&RPathPoint::y>, 2},
    {"path_get_speed", PositionGetter<&RPathPoint::speed>, 2},
    {"path_set_kind", OnPath<SetKind>, 2},
    {"path_set_closed", OnPath<SetClosed>, 2},
    {"path_set_precision", OnPath<SetPrecision>, 2},
    {"path_add", Add, 0},
    {"path_duplicate", DuplicateOrReport<DuplicatePath, kDuplicateMissing>, 1},
    {"path_assign", AssignOrReport<AssignPath, kAssignFailed>, 2},
    {"path_append", Append, 2},
    {"path_delete", DeleteOrReport<DeletePath, kDeleteMissing>, 1},
    {"path_add_point", OnPath<AddPoint>, 4},
    {"path_insert_point", OnPath<InsertPoint>, 5},
    {"path_change_point", OnPath<ChangePoint>, 5},
    {"path_delete_point", OnPath<DeletePoint>, 2},
    {"path_clear_points", OnPath<ClearPoints>, 1},
    {"path_reverse", OnPath<Reverse>, 1},
    {"path_mirror", OnPath<Mirror>, 1},
    {"path_flip", OnPath<Flip>, 1},
    {"path_rotate", OnPath<Rotate>, 2},
    {"path_scale", OnPath<Scale>, 3},
    {"path_shift", OnPath<Shift>, 3},
};

}  // namespace

void RegisterPathFunctions() {
  // The resource names are registered first, then the functions.
  RegisterNames<CPath, Paths>("path");
  RegisterFunctions(kPathFunctions);
}
