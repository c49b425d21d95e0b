// The runtime's script host: the language reaches the current room's instances, the scripts, the resource
// names, the main loop's room change request and the input through it.
#pragma once

#include "script/Script_Host.h"

class CRunScriptHost : public CScriptHost {
 public:
  CVariableOwner* InstanceToRead(int owner) override;
  void ForEachInstanceToWrite(int owner, FunctionRef<void(CVariableOwner&)> write) override;
  void ForEachWithInstance(int selector, FunctionRef<bool(CVariableOwner&)> visit) override;
  CVariableOwner* WithInstanceById(int id) override;
  std::unique_ptr<CVariableOwner> TemporaryInstance(int objectIndex) override;
  bool FindScript(std::string_view name, int& index) override;
  bool FindExtensionFunction(std::string_view name, int& number) override;
  int ExtensionArgumentCount(int number) override;
  bool CallScript(int id, CVariableOwner* self, CVariableOwner* other, int argc, RValue* args,
                  RValue& result) override;
  bool SecureMode() override;
  bool FindResourceName(std::string_view name, int& index) override;
  std::string ResourceName(NamedResource kind, int index) override;
  void RequestRoomChange(int request) override;
  void ClearInput() override;
  void Wait(int64_t microseconds) override;
};
