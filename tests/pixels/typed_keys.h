// Keys as the backends hand them to the core: key down, the typed character, key up.
#pragma once

#include "window/backend.h"

inline void TypeKey(char c) {
    HandleKeyDown(c);
    HandleTypedChar(static_cast<unsigned char>(c));
    HandleKeyUp(c);
}

inline void TypeKeys(const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) TypeKey(*k);
}

inline void PressKey(int virtualKey) {
    HandleKeyDown(virtualKey);
    HandleKeyUp(virtualKey);
}
