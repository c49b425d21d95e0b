// The script host: the one way the language reaches the game. The compiler asks it for script, extension and
// resource names; the executor for the instances owner codes name, for script calls and for temporary
// instances; error display for the room change request and the input; show_debug_message for the debugger.
// The runtime implements it and installs it at program start; test fixtures install their own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "script/Event_Name.h"
#include "script/RValue.h"

class CVariableOwner;

// A callable borrowed for the length of one call, without the allocation of a std::function.
template <class Signature>
class FunctionRef;

template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  template <class Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef>)
  FunctionRef(Callable&& callable)  // NOLINT: converts implicitly from a lambda, as a std::function does
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* object, Args... args) -> Result {
          return (*static_cast<std::remove_reference_t<Callable>*>(object))(std::forward<Args>(args)...);
        }) {}
  Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  Result (*call_)(void*, Args...);
};

class CScriptHost {
 public:
  virtual ~CScriptHost() = default;

  // ---- Instances by owner code (all, an object index or an instance id) ----
  // The instance a read through `owner` reaches: for all the first live instance, for an object the first
  // live instance of its family, for an id that instance when it is live; nullptr otherwise.
  virtual CVariableOwner* InstanceToRead(int owner);
  // Calls `write` for every live instance a write through all or an object reaches, in list order; the
  // selection is fixed before the first write, so that writes cannot change what is visited.
  virtual void ForEachInstanceToWrite(int owner, FunctionRef<void(CVariableOwner&)> write);
  // Calls `visit` for every live instance `with (selector)` visits for all or an object, until it answers
  // false; instances added by a visit are not visited.
  virtual void ForEachWithInstance(int selector, FunctionRef<bool(CVariableOwner&)> visit);
  // The instance `with (id)` visits: the first listed with that id, when it is live; else nullptr.
  virtual CVariableOwner* WithInstanceById(int id);
  // An instance of object `objectIndex` that exists only for one evaluation (constant values, the libraries'
  // initialization code).
  virtual std::unique_ptr<CVariableOwner> TemporaryInstance(int objectIndex);

  // ---- Scripts and extension functions ----
  virtual bool FindScript(std::string_view name, int& index);
  virtual bool FindExtensionFunction(std::string_view name, int& number);
  // An extension function's fixed argument count, or -100 when no function has that number.
  virtual int ExtensionArgumentCount(int number);
  // Calls a script or extension function by function id (from kScriptIdBase up) with the `argc` evaluated
  // arguments; false with the message recorded on failure.
  virtual bool CallScript(int id, CVariableOwner* self, CVariableOwner* other, int argc, RValue* args,
                          RValue& result);
  // Whether the game runs in secure mode, where calls of native libraries are refused.
  virtual bool SecureMode();

  // ---- Resource names ----
  // The first resource named exactly `name`, in the order names hide one another: objects, sprites, sounds,
  // backgrounds, paths, fonts, time lines, scripts, rooms.
  virtual bool FindResourceName(std::string_view name, int& index);
  // The name of an object or time line; "<undefined>" for an index that holds none.
  virtual std::string ResourceName(NamedResource kind, int index);

  // ---- The game loop ----
  // Sets the main loop's room change request (an error that ends the game asks through it).
  virtual void RequestRoomChange(int request);
  // Clears the keyboard and mouse state, as io_clear does (every shown error does it).
  virtual void ClearInput();
  // Waits `microseconds` on the runner's clock with the window's messages serviced, as the functions that
  // wait do (screen_wait_vsync); without a game, only the clock waits.
  virtual void Wait(int64_t microseconds);

  // ---- Debugger ----
  // Receives every debug message for the debugger's message list.
  virtual void DebugLine(std::string_view text);
};

// The installed host; one without a game until the runtime installs its own.
CScriptHost& ScriptHost();
// Installs `host` (nullptr: the host without a game) and gives back the one it replaces.
std::unique_ptr<CScriptHost> InstallScriptHost(std::unique_ptr<CScriptHost> host);
