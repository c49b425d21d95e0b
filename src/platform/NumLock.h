// The Num Lock toggle as the platform keeps it.
#pragma once

bool NumLockOn();
void SetNumLockOn(bool on);
