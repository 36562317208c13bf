// The handles of the windowing calls, for headers that must do without the calls themselves:
// <windows.h> has macros that collide with the names of opcodes.
#pragma once

// NOLINTBEGIN(bugprone-reserved-identifier): Windows chose these names
struct HWND__;
struct HMENU__;
struct HFONT__;
// NOLINTEND(bugprone-reserved-identifier)

using HWND = HWND__*;
using HMENU = HMENU__*;
using HFONT = HFONT__*;
