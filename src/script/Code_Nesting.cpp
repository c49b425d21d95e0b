/*
 * Detects a recursion refusal recorded after the first one was already reported.
 */
#include "script/Code_Nesting.h"

bool RepeatedRecursionRefusal(const std::string& recordedMessage) {
  return RunNesting().refusals > 1 && recordedMessage.ends_with(kRecursionMessage);
}
