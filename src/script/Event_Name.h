// Names of events as error headings and the debugger show them, and the event context they are read from.
#pragma once

#include <string>

// The event type under which a time line moment runs.
constexpr int kTimeLineEventType = 100000;

// The event being performed: one set for the whole program. The event dispatcher keeps it current (saving
// and restoring it around every performed event); the action list runner sets the action index.
struct REventContext {
  int object = 0;  // object in which the event was found; for a time line moment, the time line index
  int type = 0;    // event type; kTimeLineEventType for a time line moment
  int number = 0;  // subtype; for a time line moment, the moment's time in steps
  int action = 0;  // index from 0 of the running action
  // argument_relative: the relative option of the function or code action being executed. Set by every
  // such action and, like the action index, never saved or restored around events.
  bool argumentRelative = false;
};
REventContext& CurrentEventContext();

// Names of objects and time lines by index, asked of the script host: "<undefined>" for an index that holds
// no resource.
enum class NamedResource { Object, TimeLine };
std::string ResourceName(NamedResource kind, int index);

// The name of an event: "Create Event", " Step Event", "Keyboard Event for <Left> Key", ...
std::string EventName(int type, int number);
