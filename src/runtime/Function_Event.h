// The event functions of game code: event_inherited, event_perform, event_perform_object and event_user.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterEventFunctions();
