/* The interface of a native extension: a 32-bit shared library that Orvo programs call. */
#ifndef ORVO_EXTENSION_H
#define ORVO_EXTENSION_H

#include "export.h"

#define ORVO_MAX_NATIVE_ARGUMENTS 8

/* The one function that an extension exports, under the name OrvoExportedInterfaceFunction:
 *
 *     ORVO_EXPORT void* OrvoExportedInterfaceFunction(int index, void** arguments) { ... }
 *
 * `index` selects what to do. `arguments` points to the program's own variables, which may be
 * changed and need not be aligned. The result points to the value, which is copied at once; null
 * raises an exception in the program. The library is loaded and freed again for every call. */
typedef void* OrvoExtensionFunction(int index, void** arguments);

#endif
