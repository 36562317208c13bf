/*
 * Holds a DLL loaded for the lifetime of one object, looks up addresses in it, and can pin a
 * module for good.
 */
#include "platform/shared_library.h"

#include <windows.h>

namespace orvo::platform {

SharedLibrary::SharedLibrary(const char* fileName) : handle_(LoadLibraryA(fileName)) {}

SharedLibrary::~SharedLibrary() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::find(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void keepLibraryLoaded(const void* inside) {
    HMODULE library = nullptr;
    // Any address inside the module finds it, and once pinned it stays until the process ends,
    // whatever is freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       static_cast<LPCSTR>(inside), &library);
}

} // namespace orvo::platform
