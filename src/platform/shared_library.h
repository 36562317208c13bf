#pragma once

namespace orvo::platform {

/// A shared library, loaded for as long as this object lives.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    bool isLoaded() const { return handle_ != nullptr; }

    /// Null when the library exports no such function.
    template <class Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(find(name));
    }

private:
    void* find(const char* name) const;

    void* handle_;
};

/// Makes unloading do nothing to the library whose code or data lies at `inside`.
void keepLibraryLoaded(const void* inside);

/// Makes unloading the machine's own library do nothing, for the sake of a thread that is still
/// inside it and cannot be interrupted.
inline void keepOwnLibraryLoaded() {
    keepLibraryLoaded(reinterpret_cast<const void*>(&keepLibraryLoaded));
}

} // namespace orvo::platform
