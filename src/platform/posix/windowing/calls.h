// The windowing calls that gui/ makes, as it knows them from Windows, and only as far as it uses
// them. Any thread may make them. A call for the null window does nothing.
#pragma once

#include "platform/window_handles.h"

#include <cstdint>
#include <string>

namespace orvo {

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;
using HANDLE = void*;
using HBRUSH = void*;
using HGDIOBJ = void*;
/// All that there is to choose when a control is drawn is the colour of its text.
using HDC = COLORREF*;

#define CALLBACK
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr WORD LOWORD(DWORD both) {
    return static_cast<WORD>(both);
}

constexpr WORD HIWORD(DWORD both) {
    return static_cast<WORD>(both >> 16);
}

constexpr COLORREF RGB(DWORD red, DWORD green, DWORD blue) {
    return red | green << 8 | blue << 16;
}

// Window classes

constexpr UINT CS_OWNDC = 0x20;
constexpr int COLOR_BTNFACE = 15;
constexpr int IDI_APPLICATION = 32512;
constexpr int IDC_ARROW = 32512;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    HANDLE hInstance;
    HANDLE hIcon;
    HANDLE hCursor;
    HBRUSH hbrBackground;
    const char* lpszClassName;
};

// There is one module, and the window manager has the stock icon and cursor.
inline HANDLE GetModuleHandleA(const char*) {
    return nullptr;
}

inline HANDLE LoadIconA(HANDLE, int) {
    return nullptr;
}

inline HANDLE LoadCursorA(HANDLE, int) {
    return nullptr;
}

/// There is room for one class.
WORD RegisterClassExA(const WNDCLASSEXA* description);
BOOL UnregisterClassA(const char* className, HANDLE instance);

// Windows

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0xC00000;
constexpr DWORD WS_VSCROLL = 0x200000;
constexpr DWORD WS_SYSMENU = 0x80000;
constexpr DWORD WS_GROUP = 0x20000;
constexpr DWORD WS_MINIMIZEBOX = 0x20000;
constexpr DWORD WS_EX_DLGMODALFRAME = 1;
constexpr DWORD WS_EX_CLIENTEDGE = 0x200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x10000;

constexpr DWORD BS_PUSHBUTTON = 0;
constexpr DWORD BS_AUTOCHECKBOX = 3;
constexpr DWORD BS_GROUPBOX = 7;
constexpr DWORD BS_AUTORADIOBUTTON = 9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD ES_MULTILINE = 4;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD CBS_DROPDOWN = 2;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr UINT GA_ROOT = 2;

/// The first window opens the display. Null when that fails.
HWND CreateWindowExA(DWORD extendedStyle, const char* className, const char* name, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                     HANDLE instance, void* creationData);
/// Top-level windows only. Their controls go with them, and their menus do not.
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);
HWND GetAncestor(HWND window, UINT which);
HWND GetFocus();
void SetFocus(HWND window);

/// A top-level window has room for one property.
BOOL SetPropA(HWND window, const char* name, HANDLE value);
HANDLE GetPropA(HWND window, const char* name);
void RemovePropA(HWND window, const char* name);

// Messages

constexpr UINT WM_DESTROY = 0x2;
constexpr UINT WM_SETTEXT = 0xC;
constexpr UINT WM_GETTEXT = 0xD;
constexpr UINT WM_GETTEXTLENGTH = 0xE;
constexpr UINT WM_CLOSE = 0x10;
constexpr UINT WM_SETFONT = 0x30;
constexpr UINT BM_SETCHECK = 0xF1;
constexpr UINT WM_KEYDOWN = 0x100;
constexpr UINT WM_CHAR = 0x102;
constexpr UINT WM_SYSKEYDOWN = 0x104;
constexpr UINT WM_COMMAND = 0x111;
constexpr UINT WM_SYSCOMMAND = 0x112;
constexpr UINT WM_CTLCOLORBTN = 0x135;
constexpr UINT WM_CTLCOLORSTATIC = 0x138;
constexpr UINT CB_ADDSTRING = 0x143;
constexpr UINT CB_DELETESTRING = 0x144;
constexpr UINT CB_GETCURSEL = 0x147;
constexpr UINT CB_INSERTSTRING = 0x14A;
constexpr UINT CB_RESETCONTENT = 0x14B;
constexpr UINT CB_SETCURSEL = 0x14E;

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_SETFOCUS = 6;
constexpr WORD BN_KILLFOCUS = 7;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD EN_SETFOCUS = 0x100;
constexpr WORD EN_KILLFOCUS = 0x200;
constexpr WORD EN_UPDATE = 0x400;
constexpr WORD EN_HSCROLL = 0x601;
constexpr WORD EN_VSCROLL = 0x602;

constexpr WPARAM VK_TAB = 0x9;
constexpr WPARAM VK_RETURN = 0xD;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;

constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

constexpr UINT PM_REMOVE = 1;

/// A key press as FLTK describes it.
struct Keystroke {
    int key = 0;
    int state = 0;
    std::string text;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Keystroke keystroke{};
};

/// Takes any message of the calling thread. What the mouse does has its effect in here, and leaves
/// a message for no window.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removal);
/// Presses the button whose caption has the typed letter underlined.
BOOL IsDialogMessageA(HWND window, MSG* message);
/// A key comes as WM_CHAR already where it stands for a character.
inline void TranslateMessage(const MSG*) {}
void DispatchMessageA(const MSG* message);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menus

constexpr UINT MF_STRING = 0;
constexpr UINT MF_ENABLED = 0;
constexpr UINT MF_UNCHECKED = 0;
constexpr UINT MF_GRAYED = 1;
constexpr UINT MF_CHECKED = 8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;

HMENU CreateMenu();
HMENU CreatePopupMenu();
void DestroyMenu(HMENU menu);
void AppendMenuA(HMENU menu, UINT flags, std::uintptr_t idOrPopup, const char* text);
void CheckMenuItem(HMENU menu, UINT position, UINT flags);
void EnableMenuItem(HMENU menu, UINT position, UINT flags);
/// Only takes a window's menu away.
void SetMenu(HWND window, std::nullptr_t);
void DrawMenuBar(HWND window);

// Fonts and colours

constexpr int DEFAULT_GUI_FONT = 17;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

struct LOGFONTA {
    int lfHeight;
    int lfWeight;
    BOOL lfItalic;
    BOOL lfUnderline;
};

HGDIOBJ GetStockObject(int which);
void GetObjectA(HGDIOBJ font, int size, LOGFONTA* description);
HFONT CreateFontIndirectA(const LOGFONTA* description);
void DeleteObject(HFONT font);

inline void SetTextColor(HDC context, COLORREF colour) {
    *context = colour;
}

// Message boxes

constexpr UINT MB_OK = 0;
constexpr UINT MB_YESNOCANCEL = 3;
constexpr UINT MB_YESNO = 4;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

/// 0 when there is no display.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);

} // namespace orvo
