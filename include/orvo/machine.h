/* The entry functions of the Orvo machine, a 32-bit library.
 *
 * Each call works on a machine of its own, so several may run at once on different threads.
 * Programs are trusted like native code: they hold raw addresses and can load libraries. */
#ifndef ORVO_MACHINE_H
#define ORVO_MACHINE_H

#include "export.h"

#include <stdint.h>

/* A connected TCP socket: a descriptor on Linux, a SOCKET on Windows. It stays the host's to close.
 */
typedef uint32_t OrvoSocket;

/* How a run ended. */
enum OrvoResult {
    ORVO_OK = 0,
    ORVO_FAILED = 1,          /* an unhandled exception, a refused module or entry, or no window */
    ORVO_CORRUPT = 2,         /* the file or its instruction stream is malformed */
    ORVO_NO_ENTRY_POINTS = 3, /* the file's entry table is empty */
    ORVO_INCOMPATIBLE = 4,    /* the file has another version, or lacks the entry */
    ORVO_CANNOT_OPEN = 10,
    ORVO_CANNOT_READ = 11,
    ORVO_HAS_DEBUG_STATEMENTS = 13,   /* the program needs a development environment */
    ORVO_NEEDS_NEWER_MACHINE = 4000,  /* this is version 4 */
    ORVO_NO_INSTANCE = 10000,         /* a module call found no instance to enter */
    ORVO_NO_CALLER = 10001,           /* or none to return to */
    ORVO_NO_ARGUMENT_ADDRESS = 10002, /* an argument block refers to nothing */
    ORVO_NO_ARGUMENT = 10003,         /* an entry took more arguments than it was given */
    ORVO_ABORTED = -7                 /* the machine itself could not go on */
};

/* Runs the `ovx` file at `path` from the entry `entryName`; the empty name selects the first.
 * Returns an OrvoResult, and explains a failure on the standard error stream. After a run the
 * standard output gets a line feed and is flushed. The last two arguments are not used.
 * Release variants only. */
ORVO_API int lineExecute(const char* path, const char* entryName, char** argumentVector,
                         const char* argumentText);

/* The same for a program with arguments. Its argument n, from 1, is argumentVector[n + 2], and its
 * argument 0 is `argumentText`. The vector ends with a null entry. Release variants only. */
ORVO_API int lineArgExecute(const char* path, const char* entryName, char** argumentVector,
                            const char* argumentText);

/* The rest is for a service host, which has greeted a client on TCP port 1011 and read its request.
 * Whoever reaches these functions runs code with the host's rights. Every variant has them. */

/* A flag of lineRemoteCall: the request's byte-order letter is not "L". */
#define ORVO_OTHER_BYTE_ORDER 0x40

/* Serves "Remote": starts the program at `path` and runs its entries as the caller asks, until the
 * caller ends it. Then the result is 0, and `*machine` must be given to RemoteCallEndCleanup.
 * After any other result `*machine` must not be used:
 *   10, 11      the file cannot be opened, or read
 *   12, 13, 14  it is corrupt, has no entries, or has another version
 *   16          its start-up code did not come to wait for calls
 *   17          it has no entry of the name asked for
 *   18          it ran to its end inside an entry
 *   100 to 122  the conversation broke off at that step
 *   otherwise   the OrvoResult with which an entry failed */
ORVO_API int lineRemoteCall(const char* path, OrvoSocket socket, uint32_t flags, void** machine);
ORVO_API void RemoteCallEndCleanup(void* machine);

/* Serves "Travel": receives a thread and runs it. Returns the OrvoResult of that run; or -1 when a
 * send failed, -2 when a receive failed or brought nonsense, and -3 when memory ran out. */
ORVO_API int TravelRemoteCommand(OrvoSocket socket);

/* How the service of a database client ended. */
enum OrvoProxyResult {
    ORVO_PROXY_CLOSED = 0, /* the client took its leave */
    ORVO_PROXY_SEND_FAILED = -1,
    ORVO_PROXY_RECEIVE_FAILED = -2, /* or what came was malformed or too long */
    ORVO_PROXY_LOGIN_REFUSED = -3,
    ORVO_PROXY_SELECT_FAILED = -11,
    ORVO_PROXY_INSERT_FAILED = -12,
    ORVO_PROXY_REMOVE_FAILED = -13,
    ORVO_PROXY_UPDATE_FAILED = -14
};

/* Serves a client that has sent the request "Database L": logs in to the database server that it
 * names, and runs its statements there. Returns an OrvoProxyResult, or ORVO_ABORTED. Only the
 * variants with the database back end can log in to a MySQL server. */
ORVO_API int DatabaseProxyServer(OrvoSocket socket);

#endif
