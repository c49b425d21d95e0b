#include "script/Code_Nesting.h"

RRunNesting& RunNesting() {
  static RRunNesting nesting;
  return nesting;
}
