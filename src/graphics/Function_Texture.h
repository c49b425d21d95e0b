// The colour and texture functions of game code: making and taking apart colours, the textures of sprites and
// backgrounds, and the texture table's sizes, preloading and priorities.
#pragma once

#include <cstdint>

class CVariableOwner;
class CSprite;
struct RValue;

// The frame a sprite function means, 0 to the frame count - 1: a negative subimg is the calling instance's
// image_index rounded down (read as game code reads it), and the number wraps around the count (also below 0).
// The sprite has frames.
int32_t SpriteFrameArgument(const CSprite& sprite, CVariableOwner* self, const RValue& subimg);

// Registers make_color_rgb ... texture_set_priority; called once at program start.
void RegisterTextureFunctions();
