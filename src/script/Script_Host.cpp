/*
 * Supplies the default host used when no game is running: every lookup fails, every instance query
 * finds nothing, and requests to the game loop are ignored. ScriptHost() hands out whichever host
 * is installed, and InstallScriptHost swaps in another, returning the old one to its caller.
 */
#include "script/Script_Host.h"

#include "platform/Platform.h"
#include "script/Code_Error.h"
#include "script/Variable_Class.h"

// The host without a game: no instances, scripts, extensions or resources, and nobody listening.
CVariableOwner* CScriptHost::InstanceToRead(int) { return nullptr; }
void CScriptHost::ForEachInstanceToWrite(int, FunctionRef<void(CVariableOwner&)>) {}
void CScriptHost::ForEachWithInstance(int, FunctionRef<bool(CVariableOwner&)>) {}
CVariableOwner* CScriptHost::WithInstanceById(int) { return nullptr; }
// Gives a fresh, empty owner that the caller owns and drops after one evaluation.
std::unique_ptr<CVariableOwner> CScriptHost::TemporaryInstance(int) {
  return std::make_unique<CVariableOwner>();
}
bool CScriptHost::FindScript(std::string_view, int&) { return false; }
bool CScriptHost::FindExtensionFunction(std::string_view, int&) { return false; }
int CScriptHost::ExtensionArgumentCount(int) { return -100; }
bool CScriptHost::CallScript(int, CVariableOwner*, CVariableOwner*, int, RValue*, RValue&) {
  // Reports the failure through the recorded error, as callers expect from a false return.
  SetRecordedCodeError("Internal Error: Calling a script without a script table.");
  return false;
}
bool CScriptHost::SecureMode() { return false; }
bool CScriptHost::FindResourceName(std::string_view, int&) { return false; }
std::string CScriptHost::ResourceName(NamedResource, int) { return "<undefined>"; }
void CScriptHost::RequestRoomChange(int) {}
void CScriptHost::ClearInput() {}
void CScriptHost::Wait(int64_t microseconds) {
  // A zero or negative wait returns at once; the empty callback services nothing while the clock
  // waits.
  if (microseconds > 0) Platform().Clock().Wait(microseconds, [] {});
}
void CScriptHost::DebugLine(std::string_view) {}

namespace {

std::unique_ptr<CScriptHost>& Installed() {
  // Created on first use, so a host exists before anything installs one.
  static std::unique_ptr<CScriptHost> host = std::make_unique<CScriptHost>();
  return host;
}

}  // namespace

CScriptHost& ScriptHost() { return *Installed(); }

std::unique_ptr<CScriptHost> InstallScriptHost(std::unique_ptr<CScriptHost> host) {
  // A null argument restores the default host, so the installed host is never null.
  if (host == nullptr) host = std::make_unique<CScriptHost>();
  return std::exchange(Installed(), std::move(host));
}
