/* How a function is exported from a library: undecorated, with the C calling convention. */
#ifndef ORVO_EXPORT_H
#define ORVO_EXPORT_H

#ifdef __cplusplus
#define ORVO_EXTERN_C extern "C"
#else
#define ORVO_EXTERN_C extern
#endif

#ifdef _WIN32
#define ORVO_EXPORT ORVO_EXTERN_C __declspec(dllexport)
#else
#define ORVO_EXPORT ORVO_EXTERN_C __attribute__((visibility("default")))
#endif

/* An entry function of the machine. */
#ifdef ORVO_BUILDING_MACHINE
#define ORVO_API ORVO_EXPORT
#else
#define ORVO_API ORVO_EXTERN_C
#endif

#endif
