#include "script/Code_Nesting.h"

RRunNesting& RunNesting() {
  static RRunNesting nesting;
  return nesting;
}

bool RepeatedRecursionRefusal(const std::string& recordedMessage) {
  return RunNesting().refusals > 1 && recordedMessage.ends_with(kRecursionMessage);
}
