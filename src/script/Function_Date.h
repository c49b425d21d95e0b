// The date functions of game code (date_*). A date is a real: the days since 30 December 1899, the fraction
// the time of day (0.5 is noon). The count goes on below zero as it does above it, so 29 December 1899 at
// 06:00 is -0.75 and every later moment has a larger number.
#pragma once

// Registers the 47 date functions; called once at program start.
void RegisterDateFunctions();
