// Room drawing: views that follow instances, the order in which instances are drawn (draw events run
// there), and the window caption.
#pragma once

#include <string>

class CRoom;

// Draws the current room: views updated, the instance list sorted by depth in place, then for the whole
// room or once per visible view every visible instance's draw event; finally the window caption.
void DrawRoom();
// Moves the visible views that follow an instance.
void UpdateViews(CRoom& room);
// The room caption with the score, lives and health parts the game asked for.
std::string WindowCaption(const CRoom& room);
