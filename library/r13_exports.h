#pragma once

// The library's exports, by name, undecorated. On 32-bit x86 the register convention (first three
// arguments in EAX, EDX, ECX) is regparm(3) and SetEmpresa is stdcall; elsewhere the platform's C
// convention applies. None of the original five returns a value; a failure leaves its message in
// R13LastError().
//
// The host may call with the stack aligned to 4 bytes only (a Delphi program keeps no more), while
// the code behind the exports, Qt's among it, may keep SSE values on the stack that need 16: every
// export realigns the stack on entry (force_align_arg_pointer), on Linux i386 and in the Windows DLL.

#include <stdint.h>

#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
#define R13_ENTRY __attribute__((force_align_arg_pointer))
#if defined(R13_WITHOUT_HOST_CONVENTIONS)
// Only for the boundary checks: a build whose exports keep the compiler's own convention, on which
// the host's calls must be seen to fail.
#define R13_REGISTER R13_ENTRY
#define R13_STDCALL R13_ENTRY
#else
#define R13_REGISTER __attribute__((regparm(3))) R13_ENTRY
#define R13_STDCALL __attribute__((stdcall)) R13_ENTRY
#endif
#elif defined(_M_IX86)
// A compiler for 32-bit x86 without regparm would silently give the register exports its own
// convention, which the host does not use.
#error "The register convention of the exports needs GCC or Clang (MinGW-w64) on 32-bit x86."
#else
#define R13_ENTRY
#define R13_REGISTER
#define R13_STDCALL
#endif

// On Windows the export table lists the names undecorated: the library is linked with --kill-at,
// so SetEmpresa is not exported as SetEmpresa@8.
#if defined(R13_BUILDING_LIBRARY) && defined(_WIN32)
#define R13_EXPORT __declspec(dllexport)
#elif defined(R13_BUILDING_LIBRARY)
#define R13_EXPORT __attribute__((visibility("default")))
#else
#define R13_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opens the main connection from the connection text (key=value lines). The first two arguments
// are ignored.
R13_EXPORT void R13_REGISTER DBSyncXE(void *ignored1, void *ignored2, const char *connectionText);

// Puts the company in force for the database session.
R13_EXPORT void R13_STDCALL SetEmpresa(double codigoEmpresa);

// Open report R13, variant 6 or 7; modal != 0 waits until the window is closed.
R13_EXPORT void R13_REGISTER Ex_F_RMapeamentoDesossaV6(void *ignored, uint8_t modal);
R13_EXPORT void R13_REGISTER Ex_F_RMapeamentoDesossaV7(void *ignored, uint8_t modal);

// Releases the shared objects; no export may be called afterwards.
R13_EXPORT void R13_ENTRY LibExit(void);

// The message of the last export that failed (UTF-8), or an empty text when the last call
// succeeded. The pointer stays valid until the next call of any export.
R13_EXPORT const char *R13_ENTRY R13LastError(void);

#ifdef __cplusplus
}
#endif

// Function-pointer types, for hosts that load the library by path.
typedef void(R13_REGISTER *R13_DBSyncXE)(void *, void *, const char *);
typedef void(R13_STDCALL *R13_SetEmpresa)(double);
typedef void(R13_REGISTER *R13_ExReport)(void *, uint8_t);
typedef void (*R13_LibExit)(void);
typedef const char *(*R13_LastError)(void);
