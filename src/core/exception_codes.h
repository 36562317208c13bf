// The built-in language exceptions. Any other code is one that a program defined.
#pragma once

#include <cstdint>

namespace orvo {

// clang-format off
#define ORVO_EXCEPTIONS(X) \
    X(UnknownException, 0, "_EXCEPTION_UnknownException") \
    X(MemoryException, 1, "_EXCEPTION_MemoryException") \
    X(DivisionByZero, 2, "_EXCEPTION_DivisionByZero") \
    X(NullPointer, 3, "_EXCEPTION_NullPointer") \
    X(OpenFailure, 4, "_EXCEPTION_OpenFailure") \
    X(ReadFailure, 5, "_EXCEPTION_ReadFailure") \
    X(WriteFailure, 6, "_EXCEPTION_WriteFailure") \
    X(InputPassedEOF, 7, "_EXCEPTION_InputPassedEOF") \
    X(HostAddress, 8, "_EXCEPTION_HostAddress") \
    X(SocketError, 9, "_EXCEPTION_SocketError") \
    X(BindError, 10, "_EXCEPTION_BindError") \
    X(AcceptError, 11, "_EXCEPTION_AcceptError") \
    X(ConnectError, 12, "_EXCEPTION_ConnectError") \
    X(SendError, 13, "_EXCEPTION_SendError") \
    X(ReceiveError, 14, "_EXCEPTION_ReceiveError") \
    X(ReceiveBufferOverflow, 15, "_EXCEPTION_ReceiveBufferOverflow") \
    X(ReceiveOverflowError, 16, "_EXCEPTION_ReceiveOverflowError") \
    X(PalmNetworkLib, 17, "_EXCEPTION_PalmNetworkLib") \
    X(CollectionIndexOutOfRange, 18, "_EXCEPTION_CollectionIndexOutOfRange") \
    X(TooManyServers, 19, "_EXCEPTION_TooManyServers") \
    X(UnableToTerminateServer, 20, "_EXCEPTION_UnableToTerminateServer") \
    X(UnableToLoadDynamicLib, 21, "_EXCEPTION_UnableToLoadDynamicLib") \
    X(UnableToGetExportInterfaceFunction, 22, "_EXCEPTION_UnableToGetExportInterfaceFunction") \
    X(TooManyArgsForExternalLinkage, 23, "_EXCEPTION_TooManyArgsForExternalLinkage") \
    X(InvalidIndexForExportInterfaceFunction, 24, "_EXCEPTION_InvalidIndexForExportInterfaceFunction") \
    X(EmptyIndexForExportInterfaceFunction, 25, "_EXCEPTION_EmptyIndexForExportInterfaceFunction") \
    X(UnableToCreateSystemThread, 26, "_EXCEPTION_UnableToCreateSystemThread") \
    X(GuiIndexOutOfRange, 40, "_EXCEPTION_GUI_IndexOutOfRange") \
    X(GuiEmptyContainer, 41, "_EXCEPTION_GUI_EmptyContainer") \
    X(UnsupportedDatabaseKind, 60, "_EXCEPTION_DATABASE_UnsupportedDatabaseKind") \
    X(LibraryInitializationFailed, 61, "_EXCEPTION_DATABASE_LibraryInitializationFailed") \
    X(ConnectionToServerFailed, 62, "_EXCEPTION_DATABASE_ConnectionToServerFailed") \
    X(SelectQueryFailed, 63, "_EXCEPTION_DATABASE_SelectQueryFailed") \
    X(InsertRequestFailed, 64, "_EXCEPTION_DATABASE_InsertRequestFailed") \
    X(RemoveRequestFailed, 65, "_EXCEPTION_DATABASE_RemoveRequestFailed") \
    X(UpdateRequestFailed, 66, "_EXCEPTION_DATABASE_UpdateRequestFailed") \
    X(InsufficientMemoryForQueryResult, 67, "_EXCEPTION_DATABASE_InsufficientMemoryForQueryResult") \
    X(FetchFailed, 68, "_EXCEPTION_DATABASE_FetchFailed") \
    X(UnknownInterruption, 300, "_INTERRUPTION_UnknownInterruption") \
    X(UnknownNotification, 500, "_NOTIFICATION_UnknownNotification") \
    X(UnknownEvent, 800, "_EVENT_UnknownEvent") \
    X(LastSystemInternal, 1999, "_EXCEPTION_LastSystemInternal")
// clang-format on

enum class ExceptionCode : std::int32_t {
#define ORVO_ENUMERATOR(name, code, text) name = (code),
    ORVO_EXCEPTIONS(ORVO_ENUMERATOR)
#undef ORVO_ENUMERATOR
};

/// Null for a code that a program defined.
constexpr const char* builtInName(ExceptionCode exception) {
    switch (exception) {
#define ORVO_CASE(name, code, text) \
    case ExceptionCode::name: return text;
        ORVO_EXCEPTIONS(ORVO_CASE)
#undef ORVO_CASE
    }
    return nullptr;
}

} // namespace orvo
