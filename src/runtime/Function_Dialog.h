// The built-in functions of messages, questions, menus, the standard dialogs and the high-score list.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterDialogFunctions();
