// The code tree is turned once, on the first run, into a tree of executable nodes: each node holds the
// function that runs it, chosen for its kind, operator and operands, and a reference to the tree node it came
// from for positions and names. Running a node is one indirect call. Expressions without side effects also
// have a real form that computes a number without any RValue; whenever it cannot (a string, an unset variable,
// an operator error), the ordinary form runs and reports exactly as the tree prescribes. Locals live in slots
// numbered when the tree is turned; other variables are found through a list position remembered in the node
// and checked by id.
#include "script/Code_Exec.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Operators.h"
#include "script/Code_Variable.h"
#include "script/Script_Host.h"
#include "script/Variable_Class.h"
#include "script/Variable_Main.h"
#include "base/Support_Check.h"

namespace {

using namespace ExecStatus;

// The id of a local slot not assigned in the run (variable ids are never negative).
constexpr int32_t kUnassigned = -1;

struct Context {
  CVariableOwner* self;
  CVariableOwner* other;
  // The local variables of the run. Every local name the code itself uses has a slot: a variable whose id
  // is kUnassigned until the first assignment makes it exist. Other names, reached only through an owner
  // computed at run time, go to extraLocals. Together they are the run's local list, absent (empty) until
  // the first assignment.
  RVariable* slots;
  const std::vector<int32_t>* slotIds;  // the name of each slot
  CVariableList extraLocals;
  const CCode* code;
  // The script argument array of the run. It stays the same array for the whole run: a script call works in
  // an array of its own and puts the caller's back before it returns.
  const RValue* arguments;
};

struct ExecNode;
// Runs a node: an expression writes its value to `out`; a statement writes the result record `out`.
using ExecFn = int (*)(const ExecNode& node, Context& ctx, RValue& out);
// The real form of an expression without side effects (constants, plain reads of variables, operators on
// them): true with the number when everything it reads is real and no operator fails. On false nothing has
// happened, and the caller runs the node's ordinary form, which reports what went wrong.
using RealFn = bool (*)(const ExecNode& node, Context& ctx, double& out);

struct ExecNode {
  ExecFn fn = nullptr;
  RealFn real = nullptr;  // set only for expressions without side effects
  const RToken* token = nullptr;
  int32_t id = 0;          // variable or function id
  int32_t op = 0;          // operator of unary, binary and compound assignment nodes
  int32_t owner = 0;       // owner code when known before running
  bool ownerKnown = false;
  mutable int cache = -1;  // the variable's last position in the list it was found in
  int slot = -1;           // for a variable with the local owner: its local slot; for argumentN: N
  std::vector<ExecNode> kids;

  int position() const { return token->position; }
};

class ExecProgram : public CExecForm {
 public:
  ExecNode root;
  std::vector<int32_t> slotIds;  // the local name of each slot
};

inline int Run(const ExecNode& node, Context& ctx, RValue& out) { return node.fn(node, ctx, out); }

int Fail(Context& ctx, int position, std::string_view message) {
  RecordCodeError(ctx.code, position, message);
  return Error;
}

// The local variable of a node with a local slot, or nullptr when it was not assigned in this run.
[[gnu::always_inline]] inline RVariable* FindLocal(const ExecNode& n, Context& ctx) {
  RVariable& v = ctx.slots[n.slot];
  return v.id != kUnassigned ? &v : nullptr;
}

// The local variable of a node with a local slot, made (with the zero value) when missing.
[[gnu::always_inline]] inline RVariable& LocalOrAdd(const ExecNode& n, Context& ctx) {
  RVariable& v = ctx.slots[n.slot];
  v.id = n.id;
  return v;
}

// The local variable with that id for an owner computed at run time: its slot's variable when the code names
// it, else the extra list's. `add` makes it when missing.
RVariable* LocalById(int32_t id, Context& ctx, bool add) {
  auto found = std::find(ctx.slotIds->begin(), ctx.slotIds->end(), id);
  if (found != ctx.slotIds->end()) {
    RVariable& v = ctx.slots[found - ctx.slotIds->begin()];
    if (add) v.id = id;
    return v.id != kUnassigned ? &v : nullptr;
  }
  int position = ctx.extraLocals.Find(id);
  if (position >= 0) return &ctx.extraLocals.At(position);
  return add ? &ctx.extraLocals.FindOrAdd(id, position) : nullptr;
}

int32_t OwnerCode(double value) {
  int64_t owner = RoundToInt64(value);
  if (owner > INT32_MAX) return INT32_MAX;
  if (owner < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(owner);
}

// ---- Variables ----------------------------------------------------------------------------------------

// Whether a variable with this owner code is the running instance's: self, or no owner written and the name
// not declared globalvar (then it is the global one). The one rule the ordinary and the fast paths follow.
[[gnu::always_inline]] inline bool IsSelfVariable(int owner, int id) {
  return owner == Owner::Self || (owner == Owner::Unprefixed && !IsGlobalVar(id));
}

bool ReadFrom(CVariableList& list, const ExecNode& n, int index, RValue& out) {
  RVariable* v = list.FindCached(n.id, n.cache);
  const RValue* element = v != nullptr ? v->Element(index) : nullptr;
  if (element == nullptr) return false;
  CopyValue(out, *element);
  return true;
}

void WriteTo(CVariableList& list, const ExecNode& n, int index, const RValue& value) {
  CopyValue(list.FindOrAdd(n.id, n.cache).GrowElement(index), value);
}

bool ReadInstance(CVariableOwner* instance, const ExecNode& n, int index, RValue& out) {
  if (n.id >= kUserVariableIdBase) return ReadFrom(instance->locals, n, index, out);
  return GetInstanceVariable(instance, n.id, index, out);
}

bool WriteInstance(CVariableOwner* instance, const ExecNode& n, int index, const RValue& value) {
  if (n.id < kUserVariableIdBase) return SetInstanceVariable(instance, n.id, index, value);
  WriteTo(instance->locals, n, index, value);
  return true;
}

bool ReadVariable(const ExecNode& n, Context& ctx, int owner, int index, RValue& out) {
  switch (owner) {
    case Owner::Local: {
      RVariable* v = n.slot >= 0 ? FindLocal(n, ctx) : LocalById(n.id, ctx, false);
      const RValue* element = v != nullptr ? v->Element(index) : nullptr;
      if (element == nullptr) return false;
      CopyValue(out, *element);
      return true;
    }
    case Owner::Unprefixed:
    case Owner::Self:
      if (!IsSelfVariable(owner, n.id)) return ReadFrom(GlobalVariables(), n, index, out);
      return ReadInstance(ctx.self, n, index, out);
    case Owner::Other: return ReadInstance(ctx.other, n, index, out);
    case Owner::Global: return ReadFrom(GlobalVariables(), n, index, out);
    case Owner::Noone: return false;
    default: return GetVariableByOwner(owner, n.id, index, out);
  }
}

bool WriteVariable(const ExecNode& n, Context& ctx, int owner, int index, const RValue& value) {
  switch (owner) {
    case Owner::Local: {
      RVariable& v = n.slot >= 0 ? LocalOrAdd(n, ctx) : *LocalById(n.id, ctx, true);
      CopyValue(v.GrowElement(index), value);
      return true;
    }
    case Owner::Unprefixed:
    case Owner::Self:
      if (IsSelfVariable(owner, n.id)) return WriteInstance(ctx.self, n, index, value);
      WriteTo(GlobalVariables(), n, index, value);
      return true;
    case Owner::Other: return WriteInstance(ctx.other, n, index, value);
    case Owner::Global: WriteTo(GlobalVariables(), n, index, value); return true;
    case Owner::Noone: return false;
    default: return SetVariableByOwner(owner, n.id, index, value);
  }
}

std::string UnknownVariableMessage(int id, int index) {
  std::string message = "Unknown variable " + VariableName(id);
  if (index != 0) message += " or array index out of bounds";
  return message;
}

// A failed read: the real 0 when unset variables read as zero, else the unknown-variable error at `position`.
int ReadFailed(Context& ctx, const ExecNode& n, int position, int index, RValue& out) {
  if (UninitializedAsZero()) {
    out.SetReal(0.0);
    return Normal;
  }
  return Fail(ctx, position, UnknownVariableMessage(n.id, index));
}

int EvalIndex(const ExecNode& node, Context& ctx, int& index) {
  double real = 0;
  if (node.real == nullptr || !node.real(node, ctx, real)) {
    RValue value;
    if (int status = Run(node, ctx, value)) return status;
    if (value.IsString()) return Fail(ctx, node.position(), "Wrong type of array index");
    real = value.real;
  }
  int64_t i = RoundToInt64(real);
  if (i < 0) return Fail(ctx, node.position(), "Negative array index");
  if (i >= kArrayDimension) return Fail(ctx, node.position(), "Array index >= 32000");
  index = static_cast<int>(i);
  return Normal;
}

// Works out the owner code and the combined index of a variable node, in the order owner, first index,
// second index.
int ResolveTarget(const ExecNode& n, Context& ctx, int& owner, int& index) {
  index = 0;
  owner = n.owner;
  if (!n.ownerKnown) {
    RValue value;
    if (int status = Run(n.kids[0], ctx, value)) return status;
    if (value.IsString()) return Fail(ctx, n.kids[0].position(), "Wrong type of variable index");
    owner = OwnerCode(value.real);
  }
  if (n.kids.size() > 1) {
    if (int status = EvalIndex(n.kids[1], ctx, index)) return status;
    if (n.kids.size() > 2) {
      int column = 0;
      if (int status = EvalIndex(n.kids[2], ctx, column)) return status;
      index = index * kArrayDimension + column;
    }
  }
  return Normal;
}

int EvalVariable(const ExecNode& n, Context& ctx, RValue& out) {
  int owner = 0, index = 0;
  if (int status = ResolveTarget(n, ctx, owner, index)) return status;
  if (ReadVariable(n, ctx, owner, index, out)) return Normal;
  return ReadFailed(ctx, n, n.position(), index, out);
}

// A local without index: the most frequent read of all.
int EvalLocalSimple(const ExecNode& n, Context& ctx, RValue& out) {
  if (RVariable* v = FindLocal(n, ctx)) {
    CopyValue(out, v->value);
    return Normal;
  }
  return ReadFailed(ctx, n, n.position(), 0, out);
}

// argument0 to argument15 of the running instance: those built-in variables only copy a slot of the script
// argument array, whatever the instance, so they are read from the slot directly.
int EvalArgument(const ExecNode& n, Context& ctx, RValue& out) {
  CopyValue(out, ctx.arguments[n.slot]);
  return Normal;
}

// The argument slot a built-in variable id stands for when it is one of argument0 to argument15, else -1.
int ArgumentSlotOf(int id) {
  constexpr std::string_view kPrefix = "argument";
  if (id < 0 || id >= kUserVariableIdBase) return -1;
  std::string_view name = VariableName(id);
  if (!name.starts_with(kPrefix)) return -1;
  name.remove_prefix(kPrefix.size());
  int slot = -1;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), slot);
  if (error != std::errc() || end != name.data() + name.size() || name.size() > 2) return -1;
  return slot >= 0 && slot < kMaxArguments ? slot : -1;
}

// ---- Real forms ---------------------------------------------------------------------------------------

bool RealConstant(const ExecNode& n, Context&, double& out) {
  out = n.token->value.real;
  return true;
}

[[gnu::always_inline]] inline bool RealElement(const RVariable* v, int index, double& out) {
  const RValue* element = v != nullptr ? v->Element(index) : nullptr;
  if (element == nullptr || element->kind != ValueKind::Real) return false;
  out = element->real;
  return true;
}

bool RealLocalSimple(const ExecNode& n, Context& ctx, double& out) {
  return RealElement(FindLocal(n, ctx), 0, out);
}

bool RealScriptArgument(const ExecNode& n, Context& ctx, double& out) {
  const RValue& value = ctx.arguments[n.slot];
  if (value.kind != ValueKind::Real) return false;
  out = value.real;
  return true;
}

// A user variable of the running instance (self, or no prefix when the id is not globalvar).
bool RealSelfSimple(const ExecNode& n, Context& ctx, double& out) {
  if (!IsSelfVariable(n.owner, n.id)) return false;
  return RealElement(ctx.self->locals.FindCached(n.id, n.cache), 0, out);
}

// Runs a real form, with the two most frequent forms inlined rather than called.
[[gnu::always_inline]] inline bool EvalReal(const ExecNode& n, Context& ctx, double& out) {
  if (n.real == RealLocalSimple) {
    return RealElement(FindLocal(n, ctx), 0, out);
  }
  if (n.real == RealConstant) {
    out = n.token->value.real;
    return true;
  }
  return n.real(n, ctx, out);
}

[[gnu::always_inline]] inline bool RealIndex(const ExecNode& node, Context& ctx, int& index) {
  double d = 0;
  if (!EvalReal(node, ctx, d)) return false;
  int64_t i = RoundToInt64(d);
  if (i < 0 || i >= kArrayDimension) return false;
  index = static_cast<int>(i);
  return true;
}

// The row and column of a local element: a[i] is row 0, column i; a[i, j] is row i, column j.
template <bool TwoIndices>
[[gnu::always_inline]] inline bool RealCell(const ExecNode& n, Context& ctx, int& row, int& column) {
  if constexpr (TwoIndices) return RealIndex(n.kids[1], ctx, row) && RealIndex(n.kids[2], ctx, column);
  row = 0;
  return RealIndex(n.kids[1], ctx, column);
}

template <bool TwoIndices>
bool RealLocalIndexed(const ExecNode& n, Context& ctx, double& out) {
  int row = 0, column = 0;
  if (!RealCell<TwoIndices>(n, ctx, row, column)) return false;
  const RVariable* v = FindLocal(n, ctx);
  const RValue* element = v != nullptr ? v->Cell(row, column) : nullptr;
  if (element == nullptr || element->kind != ValueKind::Real) return false;
  out = element->real;
  return true;
}

template <int Op>
bool RealBinary(const ExecNode& n, Context& ctx, double& out) {
  double left = 0, right = 0;
  if (!EvalReal(n.kids[0], ctx, left) || !EvalReal(n.kids[1], ctx, right)) return false;
  return ApplyRealBinary(Op, left, right, out) == nullptr;
}

template <int Op>
bool RealBinaryConstant(const ExecNode& n, Context& ctx, double& out) {
  double left = 0;
  if (!EvalReal(n.kids[0], ctx, left)) return false;
  return ApplyRealBinary(Op, left, n.kids[1].token->value.real, out) == nullptr;
}

// A local without index on the left and a real constant on the right (i mod 7, i < 100, ...).
template <int Op>
bool RealLocalConstant(const ExecNode& n, Context& ctx, double& out) {
  double left = 0;
  if (!RealLocalSimple(n.kids[0], ctx, left)) return false;
  return ApplyRealBinary(Op, left, n.kids[1].token->value.real, out) == nullptr;
}

// argumentN on the left and a real constant on the right (argument0 < 2, argument0 - 1, ...).
template <int Op>
bool RealArgumentConstant(const ExecNode& n, Context& ctx, double& out) {
  double left = 0;
  if (!RealScriptArgument(n.kids[0], ctx, left)) return false;
  return ApplyRealBinary(Op, left, n.kids[1].token->value.real, out) == nullptr;
}

bool RealUnary(const ExecNode& n, Context& ctx, double& out) {
  double x = 0;
  if (!EvalReal(n.kids[0], ctx, x)) return false;
  return ApplyRealUnary(n.op, x, out) == nullptr;
}

// ---- Assignment ---------------------------------------------------------------------------------------

// Combines the target's current value with the new value in `out` for a compound assignment.
int Combine(const ExecNode& n, Context& ctx, const RValue& current, RValue& out) {
  if (current.IsReal() && out.IsReal()) {
    double result = 0;
    if (const char* message = ApplyRealBinary(n.op, current.real, out.real, result))
      return Fail(ctx, n.kids[1].position(), message);
    out.real = result;
    return Normal;
  }
  RValue combined;
  if (const char* message = ApplyBinaryOperator(n.op, current, out, combined))
    return Fail(ctx, n.kids[1].position(), message);
  out = std::move(combined);
  return Normal;
}

int ExecAssign(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  int owner = 0, index = 0;
  if (int status = ResolveTarget(target, ctx, owner, index)) return status;
  if (int status = Run(n.kids[1], ctx, out)) return status;
  if (n.op != 0) {
    RValue current;
    if (!ReadVariable(target, ctx, owner, index, current)) {
      if (int status = ReadFailed(ctx, target, n.position(), index, current)) return status;
    }
    if (int status = Combine(n, ctx, current, out)) return status;
  }
  if (!WriteVariable(target, ctx, owner, index, out))
    return Fail(ctx, n.position(), "Cannot assign to the variable");
  return Normal;
}

// The general path of ExecAssignLocalSimple.
int AssignLocalSimpleSlow(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  if (int status = Run(n.kids[1], ctx, out)) return status;
  RVariable* v = FindLocal(target, ctx);
  if (n.op != 0) {
    if (v == nullptr) {
      RValue zero;
      if (int status = ReadFailed(ctx, target, n.position(), 0, zero)) return status;
      if (int status = Combine(n, ctx, zero, out)) return status;
    } else {
      if (int status = Combine(n, ctx, v->value, out)) return status;
    }
  }
  if (v == nullptr) v = &LocalOrAdd(target, ctx);
  CopyValue(v->value, out);
  return Normal;
}

// Stores the real `real` as the plain value of `v` (for a compound operator Op, combined with v's real value)
// and into the result record. False, with nothing changed, when a compound cannot be computed on reals (v
// missing or not real, an operator error).
template <int Op>
[[gnu::always_inline]] inline bool StoreReal(RVariable* v, double real, RValue& out) {
  if constexpr (Op != 0) {
    if (v == nullptr || v->value.kind != ValueKind::Real ||
        ApplyRealBinary(Op, v->value.real, real, real) != nullptr)
      return false;
  }
  v->value.SetReal(real);
  out.SetReal(real);
  return true;
}

// Assignment to a local without index: no owner to evaluate, the variable reached through its slot, and a
// real value stored without a temporary. Op is the compound operator, 0 for "=".
template <int Op>
int ExecAssignLocalSimple(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  const ExecNode& source = n.kids[1];
  double real = 0;
  if (source.real != nullptr && EvalReal(source, ctx, real)) {
    RVariable* v = Op == 0 ? &LocalOrAdd(target, ctx) : FindLocal(target, ctx);
    if (StoreReal<Op>(v, real, out)) return Normal;
  }
  return AssignLocalSimpleSlow(n, ctx, out);
}

// The general path of ExecAssignLocalIndexed: real forms of any shape, growth of the array, and else the
// ordinary assignment.
template <bool TwoIndices>
[[gnu::noinline]] int AssignLocalIndexedSlow(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  int row = 0, column = 0;
  double real = 0;
  if (!RealCell<TwoIndices>(target, ctx, row, column) || !EvalReal(n.kids[1], ctx, real))
    return ExecAssign(n, ctx, out);
  LocalOrAdd(target, ctx).GrowCell(row, column).SetReal(real);
  out.SetReal(real);
  return Normal;
}

// A plain local or a real constant read without any call; false for every other operand.
[[gnu::always_inline]] inline bool LeafReal(const ExecNode& n, Context& ctx, double& out) {
  if (n.real == RealConstant) {
    out = n.token->value.real;
    return true;
  }
  if (n.real != RealLocalSimple) return false;
  const RVariable& v = ctx.slots[n.slot];
  if (v.id == kUnassigned || v.value.kind != ValueKind::Real) return false;
  out = v.value.real;
  return true;
}

[[gnu::always_inline]] inline bool LeafIndex(const ExecNode& n, Context& ctx, int& index) {
  double d = 0;
  if (!LeafReal(n, ctx, d) || !(d >= -0.5 && d < kArrayDimension - 0.5)) return false;
  index = static_cast<int>(RoundSmallToInt64(d));
  return true;
}

// "a[i] = value" or "a[i, j] = value" for a local a with side-effect-free indices and value. The common case
// (plain locals or constants into an existing element) makes no call at all; everything else takes the
// general path, which evaluates the same operands again (they have no side effects).
template <bool TwoIndices>
int ExecAssignLocalIndexed(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  int row = 0, column = 0;
  double real = 0;
  bool leaves = (TwoIndices ? LeafIndex(target.kids[1], ctx, row) && LeafIndex(target.kids[2], ctx, column)
                            : LeafIndex(target.kids[1], ctx, column)) &&
                LeafReal(n.kids[1], ctx, real);
  RVariable& v = ctx.slots[target.slot];
  RValue* cell = leaves ? v.ExistingCell(row, column) : nullptr;
  if (cell == nullptr) return AssignLocalIndexedSlow<TwoIndices>(n, ctx, out);
  v.id = target.id;
  cell->SetReal(real);
  out.SetReal(real);
  return Normal;
}

// Assignment to a user variable of the running instance without index (self.x, or x when x is no local and
// not globalvar): a real value stored through the variable's remembered list position.
template <int Op>
int ExecAssignSelfSimple(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& target = n.kids[0];
  const ExecNode& source = n.kids[1];
  double real = 0;
  if (IsSelfVariable(target.owner, target.id) && source.real != nullptr && EvalReal(source, ctx, real)) {
    CVariableList& list = ctx.self->locals;
    RVariable* v = Op == 0 ? &list.FindOrAdd(target.id, target.cache) : list.FindCached(target.id, target.cache);
    if (StoreReal<Op>(v, real, out)) return Normal;
  }
  return ExecAssign(n, ctx, out);
}

// The instance of an assignment template for a compound operator (0 for "=").
template <typename Make>
ExecFn ForAssignment(int op, Make make) {
  switch (op) {
    case Token::Plus: return make.template operator()<Token::Plus>();
    case Token::Minus: return make.template operator()<Token::Minus>();
    case Token::Multiply: return make.template operator()<Token::Multiply>();
    case Token::Divide: return make.template operator()<Token::Divide>();
    case Token::BitOr: return make.template operator()<Token::BitOr>();
    case Token::BitAnd: return make.template operator()<Token::BitAnd>();
    case Token::BitXor: return make.template operator()<Token::BitXor>();
    default: return make.template operator()<0>();
  }
}

// ---- Operators ----------------------------------------------------------------------------------------

int BinarySlow(const ExecNode& n, Context& ctx, RValue& out, const RValue& right) {
  RValue result;
  if (const char* message = ApplyBinaryOperator(n.op, out, right, result))
    return Fail(ctx, n.kids[1].position(), message);
  out = std::move(result);
  return Normal;
}

// Combines the left operand already in `out` with `right`, reals directly.
template <int Op>
[[gnu::always_inline]] inline int CombineOperands(const ExecNode& n, Context& ctx, RValue& out,
                                                  const RValue& right) {
  if (out.kind == ValueKind::Real && right.kind == ValueKind::Real) {
    double result = 0;
    if (const char* message = ApplyRealBinary(Op, out.real, right.real, result))
      return Fail(ctx, n.kids[1].position(), message);
    out.real = result;
    return Normal;
  }
  return BinarySlow(n, ctx, out, right);
}

template <int Op>
int EvalBinary(const ExecNode& n, Context& ctx, RValue& out) {
  if (int status = Run(n.kids[0], ctx, out)) return status;
  RValue right;
  if (int status = Run(n.kids[1], ctx, right)) return status;
  return CombineOperands<Op>(n, ctx, out, right);
}

// The right operand is a real constant (i mod 7, i < n + 1 folded, ...): no evaluation of it at run time.
template <int Op>
int EvalBinaryRealConstant(const ExecNode& n, Context& ctx, RValue& out) {
  if (int status = Run(n.kids[0], ctx, out)) return status;
  return CombineOperands<Op>(n, ctx, out, n.kids[1].token->value);
}

// The instance of a per-operator template for operator `op`: `make` is a lambda templated on the operator.
template <typename Make>
auto ForOperator(int op, Make make) {
  switch (op) {
    case Token::Assign: return make.template operator()<Token::Assign>();
    case Token::And: return make.template operator()<Token::And>();
    case Token::Or: return make.template operator()<Token::Or>();
    case Token::Less: return make.template operator()<Token::Less>();
    case Token::LessEqual: return make.template operator()<Token::LessEqual>();
    case Token::Equal: return make.template operator()<Token::Equal>();
    case Token::NotEqual: return make.template operator()<Token::NotEqual>();
    case Token::GreaterEqual: return make.template operator()<Token::GreaterEqual>();
    case Token::Greater: return make.template operator()<Token::Greater>();
    case Token::Plus: return make.template operator()<Token::Plus>();
    case Token::Minus: return make.template operator()<Token::Minus>();
    case Token::Multiply: return make.template operator()<Token::Multiply>();
    case Token::Divide: return make.template operator()<Token::Divide>();
    case Token::Div: return make.template operator()<Token::Div>();
    case Token::Mod: return make.template operator()<Token::Mod>();
    case Token::Xor: return make.template operator()<Token::Xor>();
    case Token::BitOr: return make.template operator()<Token::BitOr>();
    case Token::BitAnd: return make.template operator()<Token::BitAnd>();
    case Token::BitXor: return make.template operator()<Token::BitXor>();
    case Token::ShiftLeft: return make.template operator()<Token::ShiftLeft>();
    default: return make.template operator()<Token::ShiftRight>();
  }
}

int EvalUnary(const ExecNode& n, Context& ctx, RValue& out) {
  if (int status = Run(n.kids[0], ctx, out)) return status;
  RValue result;
  if (const char* message = ApplyUnaryOperator(n.op, out, result)) return Fail(ctx, n.kids[0].position(), message);
  out.SetReal(result.real);
  return Normal;
}

int EvalConstant(const ExecNode& n, Context&, RValue& out) {
  CopyValue(out, n.token->value);
  return Normal;
}

// ---- Calls --------------------------------------------------------------------------------------------

int EvalCall(const ExecNode& n, Context& ctx, RValue& out) {
  RValue args[kMaxArguments];
  int argc = static_cast<int>(n.kids.size());
  for (int i = 0; i < argc; ++i)
    if (int status = Run(n.kids[i], ctx, args[i])) return status;
  out = RValue();
  if (BuiltinFunction function = BuiltinFunctionAt(n.id)) function(ctx.self, ctx.other, argc, out, args);
  return Normal;
}

// A call of a script or extension function. Only the arguments given are passed, so the array holds N >=
// the argument count values rather than all sixteen.
template <int N>
int EvalScriptCall(const ExecNode& n, Context& ctx, RValue& out) {
  RValue args[N];
  int argc = static_cast<int>(n.kids.size());
  for (int i = 0; i < argc; ++i) {
    const ExecNode& kid = n.kids[i];
    if (kid.real != nullptr && EvalReal(kid, ctx, args[i].real)) continue;
    if (int status = Run(kid, ctx, args[i])) return status;
  }
  out.SetReal(0.0);
  return ScriptHost().CallScript(n.id, ctx.self, ctx.other, argc, args, out) ? Normal : Error;
}

ExecFn CallFunction(const RToken& token) {
  if (token.code < kScriptIdBase) return EvalCall;
  if (token.count() <= 1) return EvalScriptCall<1>;
  if (token.count() <= 4) return EvalScriptCall<4>;
  return EvalScriptCall<kMaxArguments>;
}

// ---- Statements ---------------------------------------------------------------------------------------

int ExecReturn(const ExecNode& n, Context& ctx, RValue& out);

// Runs a statement of a block or an if, with a return statement run in place: script bodies end in one, and
// each native call saved counts in deep script recursion.
[[gnu::always_inline]] inline int RunStatement(const ExecNode& statement, Context& ctx, RValue& out) {
  if (statement.fn != ExecReturn) return Run(statement, ctx, out);
  if (int status = Run(statement.kids[0], ctx, out)) return status;
  return Exit;
}

// What a loop does once its body ran with `status`: go on after Normal and Continue; else end with `result`,
// Normal after a break and the status itself after an error or exit. The one rule of every loop and of with.
[[gnu::always_inline]] inline bool BodyEndsLoop(int status, int& result) {
  if (status == Normal) [[likely]]
    return false;
  if (status == Continue) return false;
  result = status == Break ? Normal : status;
  return true;
}

int ExecBlock(const ExecNode& n, Context& ctx, RValue& out) {
  for (const ExecNode& statement : n.kids)
    if (int status = RunStatement(statement, ctx, out)) return status;
  return Normal;
}

int ExecNothing(const ExecNode&, Context&, RValue&) { return Normal; }

int StatementExpected(const ExecNode& n, Context& ctx, RValue&) {
  return Fail(ctx, n.position(), "Statement expected.");
}

// The general path of Condition, kept out of line so that the loops and ifs that inline Condition stay small.
[[gnu::noinline]] int ConditionSlow(const ExecNode& node, Context& ctx, const char* message, double& value) {
  RValue v;
  if (int status = Run(node, ctx, v)) return status;
  if (v.IsString()) return Fail(ctx, node.position(), message);
  value = v.real;
  return Normal;
}

// Evaluates a loop or if condition; a string fails with `message` at the condition's position.
[[gnu::always_inline]] inline int Condition(const ExecNode& node, Context& ctx, const char* message,
                                            double& value) {
  if (node.real != nullptr && EvalReal(node, ctx, value)) return Normal;
  return ConditionSlow(node, ctx, message, value);
}

int ExecIf(const ExecNode& n, Context& ctx, RValue& out) {
  double c = 0;
  if (int status = Condition(n.kids[0], ctx, "Expression expected", c)) return status;
  if (c > 0.5) return RunStatement(n.kids[1], ctx, out);
  if (n.kids.size() > 2) return RunStatement(n.kids[2], ctx, out);
  return Normal;
}

int ExecWhile(const ExecNode& n, Context& ctx, RValue& out) {
  for (;;) {
    double c = 0;
    if (int status = Condition(n.kids[0], ctx, "Boolean expression expected", c)) return status;
    if (c < 0.5) return Normal;
    int result = Normal;
    if (BodyEndsLoop(Run(n.kids[1], ctx, out), result)) return result;
  }
}

int ExecDo(const ExecNode& n, Context& ctx, RValue& out) {
  for (;;) {
    int result = Normal;
    if (BodyEndsLoop(Run(n.kids[0], ctx, out), result)) return result;
    double c = 0;
    if (int s = Condition(n.kids[1], ctx, "Boolean expression expected", c)) return s;
    if (c >= 0.5) return Normal;
  }
}

int ExecFor(const ExecNode& n, Context& ctx, RValue& out) {
  RValue scratch;
  int status = Run(n.kids[0], ctx, scratch);
  while (status == Normal) {
    double c = 0;
    if (int s = Condition(n.kids[1], ctx, "Expression expected", c)) return s;
    if (c < 0.5) return Normal;
    int result = Normal;
    if (BodyEndsLoop(Run(n.kids[3], ctx, out), result)) return result;
    status = Run(n.kids[2], ctx, scratch);
  }
  return status;
}

// A real operand of a counting loop: a local's slot when the operand is a plain local (slots never move during
// a run), else the operand's real form.
[[gnu::always_inline]] inline bool LoopOperand(const RVariable* slot, const ExecNode& node, Context& ctx,
                                               double& out) {
  if (slot == nullptr) return EvalReal(node, ctx, out);
  if (slot->id == kUnassigned || slot->value.kind != ValueKind::Real) return false;
  out = slot->value.real;
  return true;
}

// The counting loop "for (...; v <op> limit; v += step)" over a local v, with a side-effect-free limit and
// step: the condition and the step are computed directly on the variable. Whenever a direct computation
// cannot be made (v unset or a string, an operator error), that part runs in its ordinary form, so the loop
// behaves exactly as ExecFor.
template <int Compare, int Step>
int ExecForLocal(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& condition = n.kids[1];
  const ExecNode& limit = condition.kids[1];
  const ExecNode& step = n.kids[2];
  const ExecNode& increment = step.kids[1];
  const ExecNode& body = n.kids[3];
  RVariable& counter = ctx.slots[condition.kids[0].slot];
  const RVariable* limitSlot = limit.real == RealLocalSimple ? &ctx.slots[limit.slot] : nullptr;
  const RVariable* incrementSlot = increment.real == RealLocalSimple ? &ctx.slots[increment.slot] : nullptr;
  RValue scratch;
  int status = Run(n.kids[0], ctx, scratch);
  while (status == Normal) {
    double c = 0, bound = 0;
    if (LoopOperand(&counter, condition, ctx, c) && LoopOperand(limitSlot, limit, ctx, bound)) {
      if (!RealComparisonHolds(Compare, c, bound)) return Normal;
    } else {
      if (int s = Condition(condition, ctx, "Expression expected", c)) return s;
      if (c < 0.5) return Normal;
    }
    int result = Normal;
    if (BodyEndsLoop(Run(body, ctx, out), result)) return result;
    double value = 0, delta = 0;
    if (LoopOperand(&counter, condition, ctx, value) && LoopOperand(incrementSlot, increment, ctx, delta))
      ApplyRealBinary(Step, value, delta, counter.value.real);  // + and - never fail
    else
      status = Run(step, ctx, scratch);
  }
  return status;
}

template <int Compare>
ExecFn CountingForStep(int step) {
  return step == Token::Plus ? ExecForLocal<Compare, Token::Plus> : ExecForLocal<Compare, Token::Minus>;
}

ExecFn CountingFor(int compare, int step) {
  switch (compare) {
    case Token::Less: return CountingForStep<Token::Less>(step);
    case Token::LessEqual: return CountingForStep<Token::LessEqual>(step);
    case Token::GreaterEqual: return CountingForStep<Token::GreaterEqual>(step);
    case Token::Greater: return CountingForStep<Token::Greater>(step);
    case Token::NotEqual: return CountingForStep<Token::NotEqual>(step);
    default: return CountingForStep<Token::Equal>(step);
  }
}

bool SameLocal(const ExecNode& a, const ExecNode& b) {
  return a.fn == EvalLocalSimple && b.fn == EvalLocalSimple && a.id == b.id;
}

bool IsComparison(int op) { return (op >= Token::Less && op <= Token::Greater) || op == Token::Assign; }

// Whether a for node has the counting shape ExecForLocal serves.
bool IsCountingFor(const ExecNode& n) {
  const ExecNode& condition = n.kids[1];
  const ExecNode& step = n.kids[2];
  if (condition.token->kind != Node::Binary || !IsComparison(condition.op)) return false;
  if (step.token->kind != Node::Assignment || (step.op != Token::Plus && step.op != Token::Minus)) return false;
  return SameLocal(condition.kids[0], step.kids[0]) && condition.kids[1].real != nullptr &&
         step.kids[1].real != nullptr;
}

int ExecRepeat(const ExecNode& n, Context& ctx, RValue& out) {
  RValue count;
  if (int status = Run(n.kids[0], ctx, count)) return status;
  if (count.IsString()) return Fail(ctx, n.kids[0].position(), "Repeat count must be a number");
  for (int64_t i = RoundToInt64(count.real); i > 0; --i) {
    int result = Normal;
    if (BodyEndsLoop(Run(n.kids[1], ctx, out), result)) return result;
  }
  return Normal;
}

int ExecExit(const ExecNode&, Context&, RValue&) { return Exit; }
int ExecBreak(const ExecNode&, Context&, RValue&) { return Break; }
int ExecContinue(const ExecNode&, Context&, RValue&) { return Continue; }

int ExecReturn(const ExecNode& n, Context& ctx, RValue& out) {
  if (int status = Run(n.kids[0], ctx, out)) return status;
  return Exit;
}

int ExecGlobalVar(const ExecNode& n, Context&, RValue&) {
  for (const ExecNode& name : n.kids) DeclareGlobalVar(name.token->code);
  return Normal;
}

int ExecCaseOutside(const ExecNode& n, Context& ctx, RValue&) {
  return Fail(ctx, n.position(), "Case statement only allowed inside switch statement.");
}

int ExecDefaultOutside(const ExecNode& n, Context& ctx, RValue&) {
  return Fail(ctx, n.position(), "Default statement only allowed inside switch statement.");
}

bool IsLabel(const ExecNode& node) {
  return node.token->kind == Node::Case || node.token->kind == Node::Default;
}

int ExecSwitch(const ExecNode& n, Context& ctx, RValue& out) {
  RValue value;
  if (int status = Run(n.kids[0], ctx, value)) return status;
  size_t start = n.kids.size();
  for (size_t i = 1; i < n.kids.size() && start == n.kids.size(); ++i) {
    const ExecNode& node = n.kids[i];
    if (node.token->kind == Node::Default) {
      start = i;
    } else if (node.token->kind == Node::Case) {
      RValue label;
      if (int status = Run(node.kids[0], ctx, label)) return status;
      bool match = label.kind == value.kind &&
                   (value.IsReal() ? label.real == value.real : label.string == value.string);
      if (match) start = i;
    }
  }
  for (size_t i = start + 1; i < n.kids.size(); ++i) {
    if (IsLabel(n.kids[i])) continue;
    int status = Run(n.kids[i], ctx, out);
    if (status == Break) return Normal;
    if (status != Normal) return status;
  }
  return Normal;
}

// Runs the body of a with for one instance: self becomes the instance, other the former self.
int RunWithBody(const ExecNode& body, Context& ctx, CVariableOwner* instance, RValue& out) {
  CVariableOwner* self = ctx.self;
  CVariableOwner* other = ctx.other;
  ctx.other = self;
  ctx.self = instance;
  int status = Run(body, ctx, out);
  ctx.self = self;
  ctx.other = other;
  return status;
}

int WithOne(const ExecNode& body, Context& ctx, CVariableOwner* instance, RValue& out) {
  int status = RunWithBody(body, ctx, instance, out);
  return status == Continue ? Normal : status;
}

// Over several instances, those the host lists before the loop: break ends the with, continue goes to the next
// instance.
int WithMany(const ExecNode& body, Context& ctx, int32_t selector, RValue& out) {
  int result = Normal;
  ScriptHost().ForEachWithInstance(selector, [&](CVariableOwner& instance) {
    return !BodyEndsLoop(RunWithBody(body, ctx, &instance, out), result);
  });
  return result;
}

int ExecWith(const ExecNode& n, Context& ctx, RValue& out) {
  const ExecNode& body = n.kids[1];
  RValue target;
  if (int status = Run(n.kids[0], ctx, target)) return status;
  if (target.IsString()) return Fail(ctx, n.kids[0].position(), "Object id expected");
  int32_t selector = OwnerCode(target.real);
  switch (selector) {
    case Owner::Local: return Fail(ctx, n.kids[0].position(), "Cannot use local in with statement.");
    case Owner::Global: return Fail(ctx, n.kids[0].position(), "Cannot use global in with statement.");
    case Owner::Noone: return Normal;
    case Owner::Other: return WithOne(body, ctx, ctx.other, out);
    case Owner::Self:
    case Owner::Unprefixed: return WithOne(body, ctx, ctx.self, out);
    default: break;
  }
  if (selector >= kInstanceIdBase) {
    CVariableOwner* instance = ScriptHost().WithInstanceById(selector);
    return instance != nullptr ? WithOne(body, ctx, instance, out) : Normal;
  }
  return WithMany(body, ctx, selector, out);
}

// ---- Building the executable tree ---------------------------------------------------------------------

bool& FastPaths() {
  static bool on = true;
  return on;
}

ExecNode Build(const RToken& token, bool statement);

void BuildKids(ExecNode& node, const RToken& token, bool statements) {
  node.kids.reserve(token.children.size());
  for (const RToken& child : token.children) node.kids.push_back(Build(child, statements));
}

bool IsRealConstant(const RToken& token) { return token.kind == Node::Constant && token.value.IsReal(); }

void BuildVariable(ExecNode& node, const RToken& token) {
  node.id = token.code;
  if (token.kind == Node::SimpleVariable) {
    node.owner = token.owner;
    node.ownerKnown = true;
    node.fn = EvalVariable;
    if (!FastPaths()) return;
    if (node.owner == Owner::Local) node.fn = EvalLocalSimple;
    bool self = node.owner == Owner::Self || node.owner == Owner::Unprefixed;
    if (node.owner == Owner::Local) node.real = RealLocalSimple;
    if (self && node.id >= kUserVariableIdBase) node.real = RealSelfSimple;
    if (self && ArgumentSlotOf(node.id) >= 0) {
      node.slot = ArgumentSlotOf(node.id);
      node.fn = EvalArgument;
      node.real = RealScriptArgument;
    }
    return;
  }
  BuildKids(node, token, false);
  if (IsRealConstant(token.children[0])) {
    node.owner = OwnerCode(token.children[0].value.real);
    node.ownerKnown = true;
  }
  node.fn = EvalVariable;
  if (!FastPaths()) return;
  bool local = node.ownerKnown && node.owner == Owner::Local;
  bool pureIndices = node.kids.size() > 1 && node.kids[1].real != nullptr &&
                     (node.kids.size() < 3 || node.kids[2].real != nullptr);
  if (local && pureIndices) node.real = node.kids.size() > 2 ? RealLocalIndexed<true> : RealLocalIndexed<false>;
}

void BuildAssignment(ExecNode& node, const RToken& token) {
  node.op = CompoundOperator(token.code);
  node.kids.push_back(Build(token.children[0], false));
  node.kids.push_back(Build(token.children[1], false));
  const ExecNode& target = node.kids[0];
  bool localSimple = target.ownerKnown && target.owner == Owner::Local && target.kids.size() <= 1;
  node.fn = ExecAssign;
  if (!FastPaths()) return;
  if (localSimple && target.fn == EvalLocalSimple)
    node.fn = ForAssignment(node.op, []<int Op>() { return ExecAssignLocalSimple<Op>; });
  if (target.real == RealSelfSimple)
    node.fn = ForAssignment(node.op, []<int Op>() { return ExecAssignSelfSimple<Op>; });
  bool localIndexed = target.real == RealLocalIndexed<false> || target.real == RealLocalIndexed<true>;
  if (node.op == 0 && localIndexed && node.kids[1].real != nullptr)
    node.fn = target.kids.size() > 2 ? ExecAssignLocalIndexed<true> : ExecAssignLocalIndexed<false>;
}

// A binary operation: its function chosen for the operator, and for a constant right operand.
void BuildBinary(ExecNode& node, const RToken& token) {
  node.op = token.code;
  BuildKids(node, token, false);
  const bool constantRight = IsRealConstant(token.children[1]);
  if (!FastPaths()) {
    node.fn = ForOperator(node.op, []<int Op>() -> ExecFn { return EvalBinary<Op>; });
    return;
  }
  if (constantRight)
    node.fn = ForOperator(node.op, []<int Op>() -> ExecFn { return EvalBinaryRealConstant<Op>; });
  else
    node.fn = ForOperator(node.op, []<int Op>() -> ExecFn { return EvalBinary<Op>; });
  if (node.kids[0].real == nullptr || node.kids[1].real == nullptr) return;
  if (!constantRight)
    node.real = ForOperator(node.op, []<int Op>() -> RealFn { return RealBinary<Op>; });
  else if (node.kids[0].real == RealLocalSimple)
    node.real = ForOperator(node.op, []<int Op>() -> RealFn { return RealLocalConstant<Op>; });
  else if (node.kids[0].real == RealScriptArgument)
    node.real = ForOperator(node.op, []<int Op>() -> RealFn { return RealArgumentConstant<Op>; });
  else
    node.real = ForOperator(node.op, []<int Op>() -> RealFn { return RealBinaryConstant<Op>; });
}

ExecFn StatementFn(int kind) {
  switch (kind) {
    case Node::EmptyProgram:
    case Node::Var: return ExecNothing;
    case Node::Block: return ExecBlock;
    case Node::If: return ExecIf;
    case Node::While: return ExecWhile;
    case Node::Do: return ExecDo;
    case Node::For: return ExecFor;
    case Node::Repeat: return ExecRepeat;
    case Node::Exit: return ExecExit;
    case Node::Break: return ExecBreak;
    case Node::Continue: return ExecContinue;
    case Node::With: return ExecWith;
    case Node::Return: return ExecReturn;
    case Node::Switch: return ExecSwitch;
    case Node::Case: return ExecCaseOutside;
    case Node::Default: return ExecDefaultOutside;
    case Node::GlobalVar: return ExecGlobalVar;
    default: return StatementExpected;
  }
}

// Which children of a statement node are statements (the rest are expressions).
bool ChildIsStatement(int kind, size_t index) {
  switch (kind) {
    case Node::Block: return true;
    case Node::If: return index > 0;
    case Node::While:
    case Node::Repeat:
    case Node::With: return index == 1;
    case Node::Do: return index == 0;
    case Node::For: return index != 1;
    case Node::Switch: return index > 0;
    default: return false;
  }
}

// The children a node of each kind has, as the parser makes them; the executor reads them without asking.
[[maybe_unused]] bool ChildCountFits(const RToken& token) {
  struct RChildren {
    int32_t kind, least, most;
  };
  static constexpr RChildren kChildren[] = {
      {Node::Variable, 1, 3}, {Node::Assignment, 2, 2}, {Node::If, 2, 3},    {Node::While, 2, 2},
      {Node::Do, 2, 2},       {Node::For, 4, 4},        {Node::Repeat, 2, 2}, {Node::With, 2, 2},
      {Node::Return, 1, 1},   {Node::Switch, 1, INT32_MAX}, {Node::Case, 1, 1}, {Node::Unary, 1, 1},
      {Node::Binary, 2, 2},   {Node::Call, 0, kMaxArguments},
  };
  for (const RChildren& c : kChildren)
    if (c.kind == token.kind) return token.count() >= c.least && token.count() <= c.most;
  return true;
}

ExecNode Build(const RToken& token, bool statement) {
  RUNNER_CHECK(ChildCountFits(token));
  ExecNode node;
  node.token = &token;
  switch (token.kind) {
    case Node::Call:
      node.id = token.code;
      BuildKids(node, token, false);
      node.fn = CallFunction(token);
      return node;
    case Node::Assignment:
      if (statement) BuildAssignment(node, token);
      else node.fn = StatementExpected;
      return node;
    default: break;
  }
  if (!statement) {
    switch (token.kind) {
      case Node::Constant:
        node.fn = EvalConstant;
        if (token.value.IsReal() && FastPaths()) node.real = RealConstant;
        return node;
      case Node::Variable:
      case Node::SimpleVariable: BuildVariable(node, token); return node;
      case Node::Unary:
        node.op = token.code;
        BuildKids(node, token, false);
        node.fn = EvalUnary;
        if (node.kids[0].real != nullptr && FastPaths()) node.real = RealUnary;
        return node;
      case Node::Binary: BuildBinary(node, token); return node;
      default: break;
    }
  }
  node.fn = StatementFn(token.kind);
  if (node.fn == StatementExpected || token.kind == Node::Var) return node;
  node.kids.reserve(token.children.size());
  for (size_t i = 0; i < token.children.size(); ++i)
    node.kids.push_back(Build(token.children[i], ChildIsStatement(token.kind, i)));
  if (token.kind == Node::For && FastPaths() && IsCountingFor(node))
    node.fn = CountingFor(node.kids[1].op, node.kids[2].op);
  return node;
}

// Gives every variable node with the local owner the slot of its name.
void AssignLocalSlots(ExecNode& node, std::vector<int32_t>& ids) {
  bool variable = node.token->kind == Node::Variable || node.token->kind == Node::SimpleVariable;
  if (variable && node.ownerKnown && node.owner == Owner::Local) {
    auto found = std::find(ids.begin(), ids.end(), node.id);
    node.slot = static_cast<int>(found - ids.begin());
    if (found == ids.end()) ids.push_back(node.id);
  }
  for (ExecNode& kid : node.kids) AssignLocalSlots(kid, ids);
}

[[gnu::noinline]] void BuildExecutableForm(const CCode& code) {
  auto program = std::make_unique<ExecProgram>();
  program->root = Build(code.root(), code.kind() == CCode::kProgram);
  AssignLocalSlots(program->root, program->slotIds);
  code.setExecForm(std::move(program));
}

const ExecProgram& ExecutableForm(const CCode& code) {
  if (code.execForm() == nullptr) BuildExecutableForm(code);
  return *static_cast<const ExecProgram*>(code.execForm());
}

// The local slots of the runs in progress, one buffer per nesting depth. A run takes its depth's buffer and
// leaves it cleared, so that a script call allocates nothing once a run of the same depth has had as many
// slots. The buffers sit in a deque, which keeps the outer runs' buffers in place when a deeper one is added.
class LocalSlots {
 public:
  [[gnu::always_inline]] LocalSlots(int depth, size_t count) : count_(count) {
    if (count != 0) slots_ = Take(depth, count);
  }
  ~LocalSlots() {
    for (size_t i = 0; i < count_; ++i) {
      RVariable& v = slots_[i];
      v.id = kUnassigned;
      v.value.SetReal(0.0);
      v.rows.clear();
    }
  }
  LocalSlots(const LocalSlots&) = delete;
  LocalSlots& operator=(const LocalSlots&) = delete;
  RVariable* data() const { return slots_; }

 private:
  static RVariable* Take(int depth, size_t count) {
    static std::deque<std::vector<RVariable>> buffers;
    if (buffers.size() < static_cast<size_t>(depth)) buffers.resize(depth);
    std::vector<RVariable>& buffer = buffers[depth - 1];
    if (buffer.size() < count) buffer.resize(count, RVariable{kUnassigned, {}, {}});
    return buffer.data();
  }
  size_t count_;
  RVariable* slots_ = nullptr;
};

// Records a run refused before it started.
[[gnu::noinline]] bool RefuseRun(const CCode& code, std::string_view message) {
  RecordCodeError(&code, 0, message);
  return false;
}

// ExecuteCode's body, inlined into EvaluateCode as well: a script call goes through EvaluateCode, and one
// native call less per script call matters to deep recursion.
[[gnu::always_inline]] inline bool Execute(CVariableOwner* self, CVariableOwner* other, const CCode& code,
                                           RValue& result) {
  ClearCodeErrorPending();
  if (!code.compiled()) return RefuseRun(code, "Internal Error: Executing non-compiled code.");
  if (code.kind() == CCode::kConstantExpression) {
    result = code.constant();
    return true;
  }
  if (self == nullptr || other == nullptr) return RefuseRun(code, "Internal Error: Executing code for nil instance.");
  CNestedRun nested;
  if (nested.TooDeep()) return RefuseRun(code, kRecursionMessage);
  const ExecProgram& program = ExecutableForm(code);
  LocalSlots locals(nested.Depth(), program.slotIds.size());
  Context ctx{self, other, locals.data(), &program.slotIds, {}, &code, CurrentScriptArguments().data()};
  result.SetReal(0.0);
  return Run(program.root, ctx, result) != Error;
}

}  // namespace

void SetExecutorFastPaths(bool on) { FastPaths() = on; }
bool ExecutorFastPaths() { return FastPaths(); }

bool ExecuteCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result) {
  return Execute(self, other, code, result);
}

bool RunCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result) {
  if (ExecuteCode(self, other, code, result)) return true;
  ShowRecordedError();
  return false;
}

namespace {

[[gnu::noinline]] bool EvaluationFailed(RValue& result) {
  result = RValue(std::string("ERROR"));
  return false;
}

}  // namespace

bool EvaluateCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result) {
  if (Execute(self, other, code, result)) return true;
  return EvaluationFailed(result);
}
