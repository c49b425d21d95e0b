// The compiler: any text compiles or fails with its error, with every built-in function, variable and constant
// the runner knows. The first byte chooses: odd compiles the rest as an expression, even as a program (the
// corpus starts its files with 'E' and 'P').
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "script/Code_Main.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CCode code(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), (data[0] & 1) != 0);
  code.Compile();
  return 0;
}
