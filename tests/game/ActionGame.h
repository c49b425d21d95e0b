// Action records for gamepack projects written as JSON text: function actions with their arguments, relative
// option, target and question flag, and the structural actions (blocks, else, repeat).
#pragma once

#include <string>
#include <vector>

#include "GameRun.h"

namespace actions {

struct ROptions {
  bool relative = false;
  int target = -1;  // -1 self, -2 other, an object index
  bool question = false;
  bool negated = false;
};

// A call of the function with arguments written as expressions (a string argument as '"text"').
inline std::string Fn(const std::string& function, const std::vector<std::string>& args, ROptions o = {}) {
  std::string arguments;
  for (const std::string& a : args) arguments += (arguments.empty() ? "" : ",") + ("{\"kind\":0,\"text\":" + Quote(a) + "}");
  return "{\"kind\":0,\"executionType\":1,\"function\":" + Quote(function) +
         ",\"mayBeRelative\":true,\"hasTarget\":true,\"relative\":" + (o.relative ? "true" : "false") +
         ",\"target\":" + std::to_string(o.target) + ",\"isQuestion\":" + (o.question ? "true" : "false") +
         ",\"not\":" + (o.negated ? "true" : "false") + ",\"arguments\":[" + arguments + "]}";
}
inline std::string Rel(const std::string& function, const std::vector<std::string>& args) {
  return Fn(function, args, {.relative = true});
}
inline std::string Ask(const std::string& function, const std::vector<std::string>& args, ROptions o = {}) {
  o.question = true;
  return Fn(function, args, o);
}
inline std::string Code(const std::string& text) { return "{\"code\":" + Quote(text) + "}"; }
inline const std::string kBlockBegin = "{\"kind\":1}", kBlockEnd = "{\"kind\":2}", kElse = "{\"kind\":3}";
inline std::string Repeat(const std::string& count) {
  return "{\"kind\":5,\"arguments\":[{\"kind\":0,\"text\":" + Quote(count) + "}]}";
}

// An event running the actions in order.
inline std::string On(int type, int number, const std::vector<std::string>& list) {
  return "{\"type\":" + std::to_string(type) + ",\"number\":" + std::to_string(number) + ",\"actions\":[" +
         Join(list) + "]}";
}

}  // namespace actions
