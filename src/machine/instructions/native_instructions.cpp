// Calls into native extension libraries. A library is loaded and freed again for every call.

#include "machine/instructions/instruction.h"

#include "platform/shared_library.h"

namespace orvo {

INSTRUCTION(Opcode::NativeLibrary) {
    threadManager_.current().nativeCall.libraryName = nativeLibraryName_ = code.readText().c_str();
}

INSTRUCTION(Opcode::BeginNativeCall) {
    NativeCall& call = threadManager_.current().nativeCall;
    call.resultType = code.read<TypeCode>();
    call.argumentCount = 0;
    threadManager_.lockSwitching();
}

INSTRUCTION(Opcode::NativeArgument) {
    const Operand variable = code.readVariable();
    const Address argument = context.sourceAddress(variable, plainSize(code.read<TypeCode>()));
    NativeCall& call = threadManager_.current().nativeCall;
    if (call.argumentCount == call.arguments.size())
        return context.raise(ExceptionCode::TooManyArgsForExternalLinkage);
    call.arguments[call.argumentCount++] = argument;
}

INSTRUCTION(Opcode::CallNative) {
    const auto index = code.read<std::int32_t>();
    threadManager_.unlockSwitching();
    if (index < 0) return context.raise(ExceptionCode::InvalidIndexForExportInterfaceFunction);

    NativeCall& call = threadManager_.current().nativeCall;
    // Naming a library takes no lock, so a thread's own name comes before another's later one.
    const String& name = call.libraryName.length() != 0 ? call.libraryName : nativeLibraryName_;
    const platform::SharedLibrary library(name.cText());
    if (!library.isLoaded()) return context.raise(ExceptionCode::UnableToLoadDynamicLib);
    auto* function = library.function<OrvoExtensionFunction>("OrvoExportedInterfaceFunction");
    if (!function) return context.raise(ExceptionCode::UnableToGetExportInterfaceFunction);
    const void* result = function(index, call.arguments.data());
    if (!result) return context.raise(ExceptionCode::EmptyIndexForExportInterfaceFunction);

    if (const Word size = plainSize(call.resultType); size != 0)
        std::memmove(context.frameSlot(0, size), result, size);
}

} // namespace orvo
