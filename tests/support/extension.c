/* A native extension for the tests. Being C, it also proves that the public headers are. */

#include <orvo/debugger.h>
#include <orvo/extension.h>
#include <orvo/machine.h>

#include <string.h>

enum { SUM_OF_EIGHT, HALVE, COUNT_CALLS };

ORVO_EXPORT void* OrvoExportedInterfaceFunction(int index, void** arguments) {
    static int number;
    static double fraction;

    switch (index) {
    case SUM_OF_EIGHT:
        for (int n = 0; n < ORVO_MAX_NATIVE_ARGUMENTS; ++n) {
            int term;
            memcpy(&term, arguments[n], sizeof term);
            number += term;
        }
        return &number;
    case HALVE: /* returns the half, and leaves it in the argument too */
        memcpy(&fraction, arguments[0], sizeof fraction);
        fraction /= 2;
        memcpy(arguments[0], &fraction, sizeof fraction);
        return &fraction;
    case COUNT_CALLS: ++number; return &number;
    default: return NULL;
    }
}
