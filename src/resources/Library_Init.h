// The initialization code of the action libraries: code texts the game runs once at its start, before the
// first room.
#pragma once

#include <string>
#include <vector>

class CStream;

std::vector<std::string>& LibraryInitCode();

// Reads the library initialization code section from its count on (the section version is checked by the
// caller): the count, then that many code texts. False for a count the data cannot hold.
bool ReadLibraryInitCode(CStream& stream);
// Compiles and runs each non-empty text in order, once, for a temporary instance (id 0 of object 0 at
// (0, 0)) as self and other. A text that does not compile shows "COMPILATION ERROR in library initialization
// code" with the compiler's message as a fatal error; the texts after it are still handled.
void RunLibraryInitCode();
