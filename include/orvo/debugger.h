/* How a development environment drives the debugging variants of the machine: the entry functions,
 * the codes of the link, and the records that the two sides read in each other's memory. */
#ifndef ORVO_DEBUGGER_H
#define ORVO_DEBUGGER_H

#include "machine.h"

#include <stdint.h>

/* The link */

#define ORVO_TEXT_BUFFER_SIZE 1024
#define ORVO_FILE_NAME_SIZE 256

/* What the environment writes into the ready word. Any value but 0 means ready. */
enum OrvoReady { ORVO_READY = 1, ORVO_READY_TO_END = -1 };

/* What the machine writes into the command word. */
enum OrvoRequest {
    ORVO_REQUEST_TEXT = 101,      /* take the text from the buffer */
    ORVO_REQUEST_INPUT = 102,     /* put the console's input into the buffer */
    ORVO_REQUEST_EVALUATED = 301, /* the value target has been written; the stop comes again */
    ORVO_STATUS_RUNNING = 201,    /* left by IDEsetBreakPoints, and no request */
    ORVO_STATUS_VALUE_SET = 300,  /* left by IDEsetInstaneValue, and no request */

    /* The stops, each of which is answered with an OrvoCommand. */
    ORVO_STOP_END = 1,            /* a stop request or an unhandled exception: the run ends */
    ORVO_STOP_RETURNED = -1,      /* right behind a call that was stepped into */
    ORVO_STOP_STEPPED_OVER = -10, /* or a breakpoint met in a step over, or on the first line */
    ORVO_STOP_STEPPED_INTO = -12,
    ORVO_STOP_BREAKPOINT_IN_STEP_OUT = -13,
    ORVO_STOP_BREAKPOINT = -14, /* or a failed assertion */
    ORVO_STOP_AFTER_CALL = -15, /* the first line behind a call that was stepped over or out of */
    ORVO_STOP_FIRST_LINE = -97  /* of the program, or of a module instance */
};

/* The answers to a stop. Any other value counts as ORVO_COMMAND_RUN. */
enum OrvoCommand {
    ORVO_COMMAND_RUN = 0,
    ORVO_COMMAND_TERMINATE = 1,
    ORVO_COMMAND_STEP_INTO = 2,
    ORVO_COMMAND_STEP_OVER = 3,
    ORVO_COMMAND_STEP_OVER_PAST_BREAKPOINTS = 4,
    ORVO_COMMAND_STEP_OUT = 5,
    ORVO_COMMAND_STEP_OUT_PAST_BREAKPOINTS = 8,
    ORVO_COMMAND_EVALUATE = 9
};

/* Texts, lists and stacks */

typedef struct OrvoString {
    const char* text; /* null when the length is 0 */
    uint32_t length;
} OrvoString;

/* The lists, nodes and stacks that the machine makes begin with a table of functions, which take
 * the record as `this` in the way that 32-bit Windows calls members (thiscall). The first, in each
 * table, destroys the record and then frees it, with the machine's operator delete, when bit 0 of
 * `flags` is set. */
#if defined(__GNUC__)
#define ORVO_MEMBER __attribute__((thiscall))
/* Pedantic, GCC warns of that convention on anything but a member of a C++ class. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#else
#define ORVO_MEMBER __thiscall
#endif

#define ORVO_DESTRUCTOR(Record) void(ORVO_MEMBER * destroy)(struct Record * self, uint32_t flags)

/* A ring that is reached through its tail, whose `next` is the head. `scratch` is the private
 * affair of whichever side made the list, and so is `table` in the lists of the environment: the
 * machine never calls them. `contains` answers 1 when the list holds an element equal to
 * `*element`, with the equality of the record's own kind, and else 0. */
#define ORVO_LIST(Name, Element)                                                         \
    struct Name;                                                                         \
    struct Name##Node;                                                                   \
    typedef struct Name##NodeTable {                                                     \
        ORVO_DESTRUCTOR(Name##Node);                                                     \
    } Name##NodeTable;                                                                   \
    typedef struct Name##Node {                                                          \
        const Name##NodeTable* table;                                                    \
        Element value;                                                                   \
        struct Name##Node* next;                                                         \
    } Name##Node;                                                                        \
    typedef struct Name##Table {                                                         \
        ORVO_DESTRUCTOR(Name);                                                           \
        uint32_t(ORVO_MEMBER* count)(const struct Name* self);                           \
        int32_t(ORVO_MEMBER* contains)(const struct Name* self, const Element* element); \
    } Name##Table;                                                                       \
    typedef struct Name {                                                                \
        const Name##Table* table;                                                        \
        uint32_t count;                                                                  \
        Element scratch;                                                                 \
        Name##Node* tail; /* null when empty */                                          \
    } Name

/* The head of its list is the top. */
#define ORVO_STACK(Name, Element)   \
    ORVO_LIST(Name##List, Element); \
    struct Name;                    \
    typedef struct Name##Table {    \
        ORVO_DESTRUCTOR(Name);      \
    } Name##Table;                  \
    typedef struct Name {           \
        const Name##Table* table;   \
        Name##List list;            \
    } Name

ORVO_LIST(OrvoWordList, uint32_t);
ORVO_LIST(OrvoStringList, OrvoString);

/* Breakpoints, which the environment owns */

typedef struct OrvoBreakpointFile {
    char name[ORVO_FILE_NAME_SIZE];
    OrvoWordList lines;
} OrvoBreakpointFile;

ORVO_LIST(OrvoBreakpointList, OrvoBreakpointFile);

/* Types */

enum OrvoTypeKind {
    ORVO_KIND_NUMBER = 0,
    ORVO_KIND_BOOLEAN = 1,
    ORVO_KIND_STRING = 2,
    ORVO_KIND_NAME_LIST = 3,       /* the payload is an OrvoNameListPayload */
    ORVO_KIND_DESCRIPTOR_REFS = 4, /* an OrvoDescriptorRefsPayload */
    ORVO_KIND_MEMBER_LIST = 5,     /* an OrvoMemberListPayload */
    ORVO_KIND_MEMBER_TABLE = 6,    /* an OrvoMemberTablePayload */
    ORVO_KIND_SECOND_MEMBER_TABLE = 7,
    ORVO_KIND_OTHER = 10,     /* an OrvoMemberTablePayload, or none */
    ORVO_KIND_REFERENCE = 11, /* an OrvoIntPair: a code, and the descriptor that is referred to */
    ORVO_KIND_OPAQUE = 12,
    ORVO_KIND_ARRAY = 13, /* an OrvoArrayPayload */
    ORVO_KIND_NONE = 14
};

/* Wherever a record names a type that was not declared, its descriptor is null. */
typedef struct OrvoDescriptor {
    OrvoString name;
    uint32_t kind;
    const void* payload;
    uint32_t word;
} OrvoDescriptor;

typedef struct OrvoTypeRecord {
    OrvoString name;
    const OrvoDescriptor* type;
    uint32_t word;
} OrvoTypeRecord;

typedef struct OrvoIntPair {
    uint32_t first;
    uint32_t second;
} OrvoIntPair;

ORVO_LIST(OrvoTypeRecordList, OrvoTypeRecord);
ORVO_LIST(OrvoIntPairList, OrvoIntPair);

typedef struct OrvoMemberTablePayload {
    OrvoTypeRecordList members;
    OrvoIntPairList pairs; /* a descriptor's address, and a word */
} OrvoMemberTablePayload;

typedef struct OrvoMemberListPayload {
    OrvoTypeRecordList members;
} OrvoMemberListPayload;

typedef struct OrvoDescriptorRefsPayload {
    const OrvoDescriptor* first;
    const OrvoDescriptor* second;
    OrvoWordList items; /* the addresses of descriptors */
} OrvoDescriptorRefsPayload;

typedef struct OrvoNameListPayload {
    uint32_t word;
    OrvoStringList names;
} OrvoNameListPayload;

typedef struct OrvoArrayPayload {
    OrvoWordList dimensions;
    const OrvoDescriptor* element;
} OrvoArrayPayload;

/* Variables and the call stack. Values need not be aligned. */

enum OrvoCategory {
    ORVO_CATEGORY_CHAR = 0,
    ORVO_CATEGORY_UCHAR = 1,
    ORVO_CATEGORY_SHORT = 2,
    ORVO_CATEGORY_USHORT = 3,
    ORVO_CATEGORY_INT = 4,
    ORVO_CATEGORY_UINT = 5,
    ORVO_CATEGORY_LONG = 6,
    ORVO_CATEGORY_ULONG = 7,
    ORVO_CATEGORY_FLOAT = 8,
    ORVO_CATEGORY_DOUBLE = 9,
    ORVO_CATEGORY_BOOLEAN = 10,
    ORVO_CATEGORY_STRING = 11, /* the value is a pointer to an OrvoString */
    ORVO_CATEGORY_NAME_LIST = 12,
    ORVO_CATEGORY_OTHER = 13
};

/* What an evaluation finds. */
typedef struct OrvoScopedName {
    OrvoString name;
    const OrvoDescriptor* type;
    void* value;
} OrvoScopedName;

typedef struct OrvoFrameVariable {
    OrvoString name;
    uint32_t category;
    void* value;
    const OrvoDescriptor* type; /* for ORVO_CATEGORY_NAME_LIST only */
} OrvoFrameVariable;

ORVO_STACK(OrvoVariableStack, OrvoFrameVariable);

typedef struct OrvoCallSite {
    uint32_t line;
    OrvoString scope;
} OrvoCallSite;

typedef struct OrvoCallStackEntry {
    OrvoString function;
    OrvoCallSite site;
    OrvoVariableStack variables;
} OrvoCallStackEntry;

ORVO_STACK(OrvoCallStack, OrvoCallStackEntry);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

/* The entry functions, which only the debugging variants have. Each run takes the first, the second
 * and the last, in that order. Without a machine, the last three return ORVO_ABORTED. */

/* Makes a machine and links it to the environment's words and buffers, which must outlive it.
 * `text` has ORVO_TEXT_BUFFER_SIZE bytes and `fileName` ORVO_FILE_NAME_SIZE. Returns 0. */
ORVO_API int initializeIDEconnector(char* text, int32_t* ready, int32_t* request, int32_t* command,
                                    uint32_t* line, char* fileName, void* unused);

/* Starts debugging. `breakpoints` may be null, and may be changed while the machine waits.
 * `*callStack` receives the address of a word that points to the call stack of the module that is
 * running. Returns 0. */
ORVO_API int IDEsetBreakPoints(const OrvoBreakpointList* breakpoints,
                               const OrvoCallStack* const** callStack);

/* Says which variable the next ORVO_COMMAND_EVALUATE looks up, and where it puts the record it
 * finds, or null. Returns 0. */
ORVO_API int IDEsetInstaneValue(const OrvoScopedName** valueTarget, const char* valueName);

/* Runs a program as lineArgExecute does, sends the leak report and deletes the machine. Another
 * thread must answer the requests meanwhile. Returns an OrvoResult. */
ORVO_API int IDEexecute(const char* path, const char* entryName, char** argumentVector,
                        const char* argumentText);

#endif
