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

void keepLibraryLoaded(const void* inside) {
    Dl_info library{};
    if (dladdr(inside, &library) != 0)
        dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace orvo::platform
