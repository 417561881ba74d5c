#pragma once
#include <QString>

// The title an X window shows (_NET_WM_NAME), as the window manager reads it.
// Kept apart so Xlib's macros stay out of the tests.
QString X11WindowTitle(unsigned long window);
