// The window class of dialogs, whose procedure turns window messages into dialog events.
#pragma once

namespace orvo {

constexpr const char* kDialogClassName = "OrvoTopDialog";

/// Registering it again does nothing.
void registerDialogClass();
/// Does nothing while the process has a dialog window.
void unregisterDialogClass();

} // namespace orvo
