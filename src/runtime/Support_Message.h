// Speaking to the player: the message form (messages, questions, text and number input) with the settings the
// game gives it, pop-up menus, and the showing of any form of ours: in a window of its own on a desktop, else
// over the game window, where no step runs until the player (or the input script) closes it. Every showing ends
// with the keyboard, text and mouse state cleared, so that nothing done in the dialog reaches the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageForm.h"

class ModalForm;

// The message form's look, kept for the whole run (rooms, restarts and loaded games do not change it).
RMessageSettings& MessageSettings();

// Shows the form until it is closed: by the dialogs in a window of their own, else over the game window,
// frame by frame without steps, its input taken from the window (the input script headless); a scripted
// answer closes it as the answer says. Where no input can come any more the form closes as by Escape. Input
// is cleared after.
void ShowModalForm(ModalForm& form);

// The message form with the game text `text` (passed through ConvertMessageText here) and the three button
// captions (an empty caption leaves its button out); 0 for Escape, else the chosen button's number.
int ShowMessageForm(std::string_view text, std::string_view caption1, std::string_view caption2,
                    std::string_view caption3);
// The message form asking for text (converted as above), the field starting with `defaultText`; the field's
// text however the form was closed.
std::string AskText(std::string_view text, std::string_view defaultText);

// A pop-up menu of the items of `text` separated by "|", at screen position (x, y): the chosen item's number,
// or -1.
int ShowMenuAt(int x, int y, std::string_view text);
