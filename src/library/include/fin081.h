/*
 * FIN081 - supplier-advance tracking report, as a plug-in of the back-office host.
 *
 * The host loads libfin081.so with dlopen() from its user-interface thread (after creating
 * its QApplication, if it has one; the library creates its own otherwise), finds these
 * three functions with dlsym() and calls them in this order:
 *
 *   DBSync                               once before the first report, again at will
 *   Ex_F_RelAcompanhamentoAdiantFornec   as often as the user asks for the report
 *   LibExit                              once, before dlclose()
 *
 * Calling convention: the platform's C calling convention (System V AMD64 on x86-64 Linux).
 * The functions catch nothing: a failure leaves them as a C++ exception derived from
 * std::exception whose what() is the UTF-8 message (a database failure carries the
 * driver's own text). A C++ host catches it around each call.
 */
#ifndef FIN081_H
#define FIN081_H

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version; libfin081.so links to libfin081.so.MAJOR, a new MAJOR for a change
 * a host built against an older one would notice. */
#define FIN081_VERSION_MAJOR 0
#define FIN081_VERSION_MINOR 1
#define FIN081_VERSION_PATCH 0
#define FIN081_VERSION "0.1.0"

#define FIN081_EXPORT __attribute__((visibility("default")))

/*
 * Hands the library the host's open database connection.
 *   reserved1, reserved3  ignored
 *   hostConnection        the name (UTF-8, NUL-terminated) of the host's open
 *                         QSqlDatabase connection; the library shares that connection and
 *                         its database session and never closes it.
 * Installs the library's error dialog, takes over the connection parameters that the host
 * left in kaldo.kaldo_session (rows "*BDE*" + name, consumed) and selects the language of
 * the parameter LANGUAGE (1 Portuguese, 2 Spanish, 3 English).
 */
FIN081_EXPORT void DBSync(void* reserved1, const char* hostConnection, void* reserved3);

/*
 * Opens the supplier-advance tracking report window.
 *   reserved  ignored
 *   modal     non-zero: modal, returns when the window is closed; it is refused with a
 *             warning when the local clock is more than 3 hours from the server's.
 *             zero: returns at once; the window lives until the library is unloaded.
 */
FIN081_EXPORT void Ex_F_RelAcompanhamentoAdiantFornec(void* reserved, unsigned char modal);

/* Releases the library's long-lived objects. No entry point may be called afterwards. */
FIN081_EXPORT void LibExit(void);

typedef void (*FIN081_DBSync)(void*, const char*, void*);
typedef void (*FIN081_Ex_F_RelAcompanhamentoAdiantFornec)(void*, unsigned char);
typedef void (*FIN081_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif
