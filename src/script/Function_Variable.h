// Variables reached by name: variable_global_* and variable_local_* (the running instance's variables).
#pragma once

void RegisterVariableFunctions();
