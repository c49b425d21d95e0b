// The built-in functions over stacks, queues, lists, maps, priority queues and grids (the ds_ names), and the
// tables of containers they address by id.
#pragma once

// Registers the 110 functions of the family; called once at program start.
void RegisterDataStructureFunctions();
