#include "gui/font.h"

#include "core/word.h"
#include "platform/windowing.h"

namespace orvo {
namespace {

HGDIOBJ orStockFont(HFONT font) {
    return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

} // namespace

void FontDeleter::operator()(HFONT font) const {
    DeleteObject(font);
}

OwnedFont deriveFont(HFONT base, FontTraits traits) {
    LOGFONTA description{};
    GetObjectA(orStockFont(base), sizeof description, &description);
    if (traits.isBold) description.lfWeight = FW_HEAVY;
    if (traits.isItalic) description.lfItalic = TRUE;
    if (traits.isUnderlined) description.lfUnderline = TRUE;
    return OwnedFont(CreateFontIndirectA(&description));
}

void setFont(HWND control, HFONT font) {
    SendMessageA(control, WM_SETFONT, wordOf(orStockFont(font)), TRUE);
}

} // namespace orvo
