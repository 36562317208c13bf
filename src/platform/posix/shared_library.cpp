#include "platform/shared_library.h"

#include <dlfcn.h>

#include <string>

namespace orvo::platform {
namespace {

void* open(const std::string& fileName) {
    // The empty name would open the host itself.
    if (fileName.empty()) return nullptr;
    void* handle = dlopen(fileName.c_str(), RTLD_NOW);
    // Windows also looks for a bare name in the working directory, and programs count on it.
    if (!handle && fileName.find('/') == std::string::npos) return open("./" + fileName);
    return handle;
}

} // namespace

SharedLibrary::SharedLibrary(const char* fileName) : handle_(open(fileName)) {}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::find(const char* name) const {
    return dlsym(handle_, name);
}

void keepOwnLibraryLoaded() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&keepOwnLibraryLoaded), &self) != 0)
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace orvo::platform
