#pragma once

#include "platform/window_handles.h"

#include <memory>

namespace orvo {

struct FontDeleter {
    void operator()(HFONT font) const;
};

using OwnedFont = std::unique_ptr<HFONT__, FontDeleter>;

struct FontTraits {
    bool isBold = false;
    bool isItalic = false;
    bool isUnderlined = false;
};

/// `base` with `traits` added. Here and below, no font stands for the stock font of dialogs.
OwnedFont deriveFont(HFONT base, FontTraits traits);
void setFont(HWND control, HFONT font);

} // namespace orvo
