#pragma once

#include "core/word.h"

namespace orvo {

/// Any other style is that of an error.
enum class MessageBoxStyle : std::int8_t { Information = 0, Confirmation = 1 };

enum class MessageBoxAnswer : std::uint16_t { OkOrYes = 0, No = 1, Cancel = 2 };

/// Blocks the host thread until the user answers. `mode` is the number of buttons, where the style
/// allows it. Throws WindowFailure.
MessageBoxAnswer showMessageBox(const char* text, MessageBoxStyle style, Byte mode);

} // namespace orvo
