// The stand-in Windows: the print spooler (winspool) with the 32-bit record
// layouts of Windows 2000: printers, drivers, printer data, forms, ports and
// jobs, kept in the registry where Windows keeps them; and the platform's
// spooler controls for tests and the print host.
#pragma once

#include "win/windef.h"
#include "win/error.h"

// Access rights ----------------------------------------------------------------
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define JOB_ACCESS_ADMINISTER 0x00000010
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_READ (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE)
#define SERVER_WRITE (STANDARD_RIGHTS_WRITE | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_EXECUTE (STANDARD_RIGHTS_EXECUTE | SERVER_ACCESS_ENUMERATE)
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)
#define JOB_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | JOB_ACCESS_ADMINISTER)

// Printer attributes, status and control -------------------------------------
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400

#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
#define PRINTER_ENUM_EXPAND 0x00004000
#define PRINTER_ENUM_CONTAINER 0x00008000
#define PRINTER_ENUM_ICON8 0x00800000

// Directory-service publishing (PRINTER_INFO_7.dwAction).
#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
#define DSPRINT_PENDING 0x80000000

// Forms, ports and jobs ------------------------------------------------------
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

#define PORT_TYPE_WRITE 0x0001
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

#define NO_PRIORITY 0
#define MAX_PRIORITY 99
#define MIN_PRIORITY 1
#define DEF_PRIORITY 1
#define JOB_POSITION_UNSPECIFIED 0

// Records (every size and offset is that of 32-bit Windows) -------------------

typedef struct _PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  LPDEVMODEA pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSA, *PPRINTER_DEFAULTSA, *LPPRINTER_DEFAULTSA;
typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;
static_assert(sizeof(PRINTER_DEFAULTSW) == 12 && offsetof(PRINTER_DEFAULTSW, DesiredAccess) == 8);
static_assert(sizeof(PRINTER_DEFAULTSA) == 12);

#define TVR_PRINTER_INFO_1(S, T) \
  typedef struct _PRINTER_INFO_1##S { \
    DWORD Flags;                      \
    T pDescription;                   \
    T pName;                          \
    T pComment;                       \
  } PRINTER_INFO_1##S, *PPRINTER_INFO_1##S, *LPPRINTER_INFO_1##S
TVR_PRINTER_INFO_1(A, LPSTR);
TVR_PRINTER_INFO_1(W, LPWSTR);
static_assert(sizeof(PRINTER_INFO_1W) == 16 && sizeof(PRINTER_INFO_1A) == 16);

#define TVR_PRINTER_INFO_2(S, T, DM)  \
  typedef struct _PRINTER_INFO_2##S { \
    T pServerName;                    \
    T pPrinterName;                   \
    T pShareName;                     \
    T pPortName;                      \
    T pDriverName;                    \
    T pComment;                       \
    T pLocation;                      \
    DM pDevMode;                      \
    T pSepFile;                       \
    T pPrintProcessor;                \
    T pDatatype;                      \
    T pParameters;                    \
    PSECURITY_DESCRIPTOR pSecurityDescriptor; \
    DWORD Attributes;                 \
    DWORD Priority;                   \
    DWORD DefaultPriority;            \
    DWORD StartTime;                  \
    DWORD UntilTime;                  \
    DWORD Status;                     \
    DWORD cJobs;                      \
    DWORD AveragePPM;                 \
  } PRINTER_INFO_2##S, *PPRINTER_INFO_2##S, *LPPRINTER_INFO_2##S
TVR_PRINTER_INFO_2(A, LPSTR, LPDEVMODEA);
TVR_PRINTER_INFO_2(W, LPWSTR, LPDEVMODEW);
static_assert(sizeof(PRINTER_INFO_2W) == 84 && sizeof(PRINTER_INFO_2A) == 84);
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 28 && offsetof(PRINTER_INFO_2W, pSecurityDescriptor) == 48);
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 52 && offsetof(PRINTER_INFO_2W, Status) == 72);
static_assert(offsetof(PRINTER_INFO_2W, AveragePPM) == 80);

#define TVR_PRINTER_INFO_4(S, T)      \
  typedef struct _PRINTER_INFO_4##S { \
    T pPrinterName;                   \
    T pServerName;                    \
    DWORD Attributes;                 \
  } PRINTER_INFO_4##S, *PPRINTER_INFO_4##S, *LPPRINTER_INFO_4##S
TVR_PRINTER_INFO_4(A, LPSTR);
TVR_PRINTER_INFO_4(W, LPWSTR);
static_assert(sizeof(PRINTER_INFO_4W) == 12 && offsetof(PRINTER_INFO_4W, Attributes) == 8);

#define TVR_PRINTER_INFO_5(S, T)      \
  typedef struct _PRINTER_INFO_5##S { \
    T pPrinterName;                   \
    T pPortName;                      \
    DWORD Attributes;                 \
    DWORD DeviceNotSelectedTimeout;   \
    DWORD TransmissionRetryTimeout;   \
  } PRINTER_INFO_5##S, *PPRINTER_INFO_5##S, *LPPRINTER_INFO_5##S
TVR_PRINTER_INFO_5(A, LPSTR);
TVR_PRINTER_INFO_5(W, LPWSTR);
static_assert(sizeof(PRINTER_INFO_5W) == 20 && offsetof(PRINTER_INFO_5W, TransmissionRetryTimeout) == 16);

#define TVR_PRINTER_INFO_7(S, T)      \
  typedef struct _PRINTER_INFO_7##S { \
    T pszObjectGUID;                  \
    DWORD dwAction;                   \
  } PRINTER_INFO_7##S, *PPRINTER_INFO_7##S, *LPPRINTER_INFO_7##S
TVR_PRINTER_INFO_7(A, LPSTR);
TVR_PRINTER_INFO_7(W, LPWSTR);
static_assert(sizeof(PRINTER_INFO_7W) == 8 && offsetof(PRINTER_INFO_7W, dwAction) == 4);

#define TVR_DRIVER_INFO(S, T)        \
  typedef struct _DRIVER_INFO_1##S { \
    T pName;                         \
  } DRIVER_INFO_1##S, *PDRIVER_INFO_1##S, *LPDRIVER_INFO_1##S; \
  typedef struct _DRIVER_INFO_2##S { \
    DWORD cVersion;                  \
    T pName;                         \
    T pEnvironment;                  \
    T pDriverPath;                   \
    T pDataFile;                     \
    T pConfigFile;                   \
  } DRIVER_INFO_2##S, *PDRIVER_INFO_2##S, *LPDRIVER_INFO_2##S; \
  typedef struct _DRIVER_INFO_3##S { \
    DWORD cVersion;                  \
    T pName;                         \
    T pEnvironment;                  \
    T pDriverPath;                   \
    T pDataFile;                     \
    T pConfigFile;                   \
    T pHelpFile;                     \
    T pDependentFiles;               \
    T pMonitorName;                  \
    T pDefaultDataType;              \
  } DRIVER_INFO_3##S, *PDRIVER_INFO_3##S, *LPDRIVER_INFO_3##S
TVR_DRIVER_INFO(A, LPSTR);
TVR_DRIVER_INFO(W, LPWSTR);
static_assert(sizeof(DRIVER_INFO_1W) == 4 && sizeof(DRIVER_INFO_2W) == 24 && sizeof(DRIVER_INFO_3W) == 40);
static_assert(offsetof(DRIVER_INFO_3W, pConfigFile) == 20 && offsetof(DRIVER_INFO_3W, pDependentFiles) == 28);
static_assert(sizeof(DRIVER_INFO_3A) == 40);

// A form: sizes and the imageable area in thousandths of a millimetre.
#define TVR_FORM_INFO_1(S, T)        \
  typedef struct _FORM_INFO_1##S {   \
    DWORD Flags;                     \
    T pName;                         \
    SIZEL Size;                      \
    RECTL ImageableArea;             \
  } FORM_INFO_1##S, *PFORM_INFO_1##S, *LPFORM_INFO_1##S
TVR_FORM_INFO_1(A, LPSTR);
TVR_FORM_INFO_1(W, LPWSTR);
static_assert(sizeof(FORM_INFO_1W) == 32 && offsetof(FORM_INFO_1W, Size) == 8);
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 16 && sizeof(FORM_INFO_1A) == 32);

#define TVR_DOC_INFO_1(S, T)         \
  typedef struct _DOC_INFO_1##S {    \
    T pDocName;                      \
    T pOutputFile;                   \
    T pDatatype;                     \
  } DOC_INFO_1##S, *PDOC_INFO_1##S, *LPDOC_INFO_1##S
TVR_DOC_INFO_1(A, LPSTR);
TVR_DOC_INFO_1(W, LPWSTR);
static_assert(sizeof(DOC_INFO_1W) == 12);

#define TVR_JOB_INFO_1(S, T)         \
  typedef struct _JOB_INFO_1##S {    \
    DWORD JobId;                     \
    T pPrinterName;                  \
    T pMachineName;                  \
    T pUserName;                     \
    T pDocument;                     \
    T pDatatype;                     \
    T pStatus;                       \
    DWORD Status;                    \
    DWORD Priority;                  \
    DWORD Position;                  \
    DWORD TotalPages;                \
    DWORD PagesPrinted;              \
    SYSTEMTIME Submitted;            \
  } JOB_INFO_1##S, *PJOB_INFO_1##S, *LPJOB_INFO_1##S
TVR_JOB_INFO_1(A, LPSTR);
TVR_JOB_INFO_1(W, LPWSTR);
static_assert(sizeof(JOB_INFO_1W) == 64 && offsetof(JOB_INFO_1W, Status) == 28);
static_assert(offsetof(JOB_INFO_1W, Submitted) == 48);

#define TVR_JOB_INFO_2(S, T, DM)     \
  typedef struct _JOB_INFO_2##S {    \
    DWORD JobId;                     \
    T pPrinterName;                  \
    T pMachineName;                  \
    T pUserName;                     \
    T pDocument;                     \
    T pNotifyName;                   \
    T pDatatype;                     \
    T pPrintProcessor;               \
    T pParameters;                   \
    T pDriverName;                   \
    DM pDevMode;                     \
    T pStatus;                       \
    PSECURITY_DESCRIPTOR pSecurityDescriptor; \
    DWORD Status;                    \
    DWORD Priority;                  \
    DWORD Position;                  \
    DWORD StartTime;                 \
    DWORD UntilTime;                 \
    DWORD TotalPages;                \
    DWORD Size;                      \
    SYSTEMTIME Submitted;            \
    DWORD Time;                      \
    DWORD PagesPrinted;              \
  } JOB_INFO_2##S, *PJOB_INFO_2##S, *LPJOB_INFO_2##S
TVR_JOB_INFO_2(A, LPSTR, LPDEVMODEA);
TVR_JOB_INFO_2(W, LPWSTR, LPDEVMODEW);
static_assert(sizeof(JOB_INFO_2W) == 104 && offsetof(JOB_INFO_2W, pDevMode) == 40);
static_assert(offsetof(JOB_INFO_2W, Status) == 52 && offsetof(JOB_INFO_2W, Size) == 76);
static_assert(offsetof(JOB_INFO_2W, Submitted) == 80 && offsetof(JOB_INFO_2W, PagesPrinted) == 100);

#define TVR_PORT_INFO(S, T)          \
  typedef struct _PORT_INFO_1##S {   \
    T pName;                         \
  } PORT_INFO_1##S, *PPORT_INFO_1##S, *LPPORT_INFO_1##S; \
  typedef struct _PORT_INFO_2##S {   \
    T pPortName;                     \
    T pMonitorName;                  \
    T pDescription;                  \
    DWORD fPortType;                 \
    DWORD Reserved;                  \
  } PORT_INFO_2##S, *PPORT_INFO_2##S, *LPPORT_INFO_2##S
TVR_PORT_INFO(A, LPSTR);
TVR_PORT_INFO(W, LPWSTR);
static_assert(sizeof(PORT_INFO_1W) == 4 && sizeof(PORT_INFO_2W) == 20);

// One value of EnumPrinterDataEx.
#define TVR_PRINTER_ENUM_VALUES(S, T)     \
  typedef struct _PRINTER_ENUM_VALUES##S { \
    T pValueName;                          \
    DWORD cbValueName;                     \
    DWORD dwType;                          \
    LPBYTE pData;                          \
    DWORD cbData;                          \
  } PRINTER_ENUM_VALUES##S, *PPRINTER_ENUM_VALUES##S, *LPPRINTER_ENUM_VALUES##S
TVR_PRINTER_ENUM_VALUES(A, LPSTR);
TVR_PRINTER_ENUM_VALUES(W, LPWSTR);
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 20 && offsetof(PRINTER_ENUM_VALUESW, pData) == 12);

#undef TVR_PRINTER_INFO_1
#undef TVR_PRINTER_INFO_2
#undef TVR_PRINTER_INFO_4
#undef TVR_PRINTER_INFO_5
#undef TVR_PRINTER_INFO_7
#undef TVR_DRIVER_INFO
#undef TVR_FORM_INFO_1
#undef TVR_DOC_INFO_1
#undef TVR_JOB_INFO_1
#undef TVR_JOB_INFO_2
#undef TVR_PORT_INFO
#undef TVR_PRINTER_ENUM_VALUES

// The drivers are Unicode code: the plain names are the wide records.
typedef PRINTER_DEFAULTSW PRINTER_DEFAULTS, *PPRINTER_DEFAULTS, *LPPRINTER_DEFAULTS;
typedef PRINTER_INFO_1W PRINTER_INFO_1, *PPRINTER_INFO_1, *LPPRINTER_INFO_1;
typedef PRINTER_INFO_2W PRINTER_INFO_2, *PPRINTER_INFO_2, *LPPRINTER_INFO_2;
typedef PRINTER_INFO_4W PRINTER_INFO_4, *PPRINTER_INFO_4, *LPPRINTER_INFO_4;
typedef PRINTER_INFO_5W PRINTER_INFO_5, *PPRINTER_INFO_5, *LPPRINTER_INFO_5;
typedef PRINTER_INFO_7W PRINTER_INFO_7, *PPRINTER_INFO_7, *LPPRINTER_INFO_7;
typedef DRIVER_INFO_1W DRIVER_INFO_1, *PDRIVER_INFO_1, *LPDRIVER_INFO_1;
typedef DRIVER_INFO_2W DRIVER_INFO_2, *PDRIVER_INFO_2, *LPDRIVER_INFO_2;
typedef DRIVER_INFO_3W DRIVER_INFO_3, *PDRIVER_INFO_3, *LPDRIVER_INFO_3;
typedef FORM_INFO_1W FORM_INFO_1, *PFORM_INFO_1, *LPFORM_INFO_1;
typedef DOC_INFO_1W DOC_INFO_1, *PDOC_INFO_1, *LPDOC_INFO_1;
typedef JOB_INFO_1W JOB_INFO_1, *PJOB_INFO_1, *LPJOB_INFO_1;
typedef JOB_INFO_2W JOB_INFO_2, *PJOB_INFO_2, *LPJOB_INFO_2;
typedef PORT_INFO_1W PORT_INFO_1, *PPORT_INFO_1, *LPPORT_INFO_1;
typedef PORT_INFO_2W PORT_INFO_2, *PPORT_INFO_2, *LPPORT_INFO_2;
typedef PRINTER_ENUM_VALUESW PRINTER_ENUM_VALUES, *PPRINTER_ENUM_VALUES, *LPPRINTER_ENUM_VALUES;

extern "C" {

// Every function below first counts itself under its Windows name for failure
// injection (PlatFailCall) and fails as Windows would when told to: FALSE (or
// NULL, or 0) with SetLastError for the BOOL-style calls, the error code as
// the result for the printer-data family. Size-first calls (GetPrinter,
// GetPrinterDriver, GetForm, GetJob and every Enum call) pack their records
// at the start of the caller's buffer and every string and DEVMODE after
// them; when the buffer is NULL or too small they set *pcbNeeded and fail
// with ERROR_INSUFFICIENT_BUFFER. Names of printers, drivers, forms and
// printer data compare without regard to case. The A forms convert through
// the ANSI code page.

// Drivers -------------------------------------------------------------------

// Installs (or replaces) the driver described by a DRIVER_INFO_2 or _3 of
// environment "Windows NT x86" (NULL for that environment). The files are
// Windows paths or bare names of files in the driver directory's "3" folder;
// only their names are kept. ERROR_INVALID_LEVEL for other levels,
// ERROR_INVALID_PARAMETER without a name or driver file,
// ERROR_INVALID_ENVIRONMENT for another environment. pName (the server) must
// be NULL or empty.
PLATAPI BOOL WINAPI AddPrinterDriverA(LPSTR pName, DWORD Level, LPBYTE pDriverInfo);
PLATAPI BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// Removes an installed driver: ERROR_UNKNOWN_PRINTER_DRIVER when none has
// that name, ERROR_PRINTER_DRIVER_IN_USE while a printer uses it.
PLATAPI BOOL WINAPI DeletePrinterDriverA(LPSTR pName, LPSTR pEnvironment, LPSTR pDriverName);
PLATAPI BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);
// The installed drivers at level 1, 2 or 3 in name order (size first).
PLATAPI BOOL WINAPI EnumPrinterDriversA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
PLATAPI BOOL WINAPI EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Level 1 only: "C:\WINNT\System32\spool\drivers\w32x86" into the buffer
// (size first, the needed size in bytes with the NUL).
PLATAPI BOOL WINAPI GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);
// The driver of an open printer at level 1, 2 or 3, with the full Windows
// paths of its files and, at level 3, the dependent files as a list of
// strings ended by an empty one (size first). pEnvironment NULL means
// "Windows NT x86".
PLATAPI BOOL WINAPI GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                      DWORD cbBuf, LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                      DWORD cbBuf, LPDWORD pcbNeeded);

// Printers ------------------------------------------------------------------

// Installs a printer from a PRINTER_INFO_2 (level 2 only) and answers a handle
// opened with PRINTER_ALL_ACCESS, or NULL: ERROR_INVALID_PRINTER_NAME for a
// missing name or one with a comma, ERROR_UNKNOWN_PRINTER_DRIVER,
// ERROR_PRINTER_ALREADY_EXISTS, ERROR_INVALID_PARAMETER without a port.
PLATAPI HANDLE WINAPI AddPrinterA(LPSTR pName, DWORD Level, LPBYTE pPrinter);
PLATAPI HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// Removes the printer of a handle opened with DELETE access (as
// PRINTER_ALL_ACCESS gives), with its key, printer data and queued jobs; the
// handle stays to be closed.
PLATAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter);
// The local printers (PRINTER_ENUM_LOCAL, or PRINTER_ENUM_NAME with no name;
// other flags give none) at level 1, 2, 4 or 5 in name order (size first).
// Name must be NULL or empty (ERROR_INVALID_NAME).
PLATAPI BOOL WINAPI EnumPrintersA(DWORD Flags, LPSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                  LPDWORD pcbNeeded, LPDWORD pcReturned);
PLATAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                  LPDWORD pcbNeeded, LPDWORD pcReturned);
// Opens a printer by name (any case), or the local server for a NULL or empty
// name. The access asked is pDefault->DesiredAccess (generic rights mapped),
// PRINTER_ACCESS_USE for NULL defaults or 0. ERROR_INVALID_PRINTER_NAME for
// an unknown printer, ERROR_ACCESS_DENIED when the user lacks a right asked
// for (the user has every right unless PlatSpoolerDenyAccess took it),
// ERROR_INVALID_PARAMETER for a NULL phPrinter. The datatype and DEVMODE of
// the defaults are the handle's for its jobs.
PLATAPI BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault);
PLATAPI BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
// Closes a printer or server handle; a document still open is ended as by
// EndDocPrinter. ERROR_INVALID_HANDLE for anything else.
PLATAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// The printer at level 1, 2, 4, 5 or 7 (size first); level 2 carries the
// "Default DevMode". ERROR_INVALID_LEVEL for other levels.
PLATAPI BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Changes the printer (needs PRINTER_ACCESS_ADMINISTER on the handle, else
// ERROR_ACCESS_DENIED). Level 2: share name, port, driver (must be known),
// comment, location, separator file, print processor, datatype, parameters,
// attributes, priorities and times, and the DEVMODE (NULL keeps it; checked
// for dmSize and dmDriverExtra); NULL strings keep their value and a new
// printer name renames the printer. Level 4: attributes. Level 5: port,
// attributes and time-outs. Level 7: the publishing action, recorded and
// answered by GetPrinter level 7. Level 0 with a Command only; Command is 0
// or a PRINTER_CONTROL_* (PRINTER_CONTROL_SET_STATUS takes a DWORD at
// pPrinter), else ERROR_INVALID_PRINTER_COMMAND.
PLATAPI BOOL WINAPI SetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
PLATAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

// Printer data (results are error codes) ---------------------------------------

// A value of the printer's "PrinterDriverData" key: ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND when absent, ERROR_MORE_DATA with *pcbNeeded set when
// nSize is too small (pData may then be NULL), ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER for a NULL pcbNeeded. pType may be NULL. The A form
// answers string types in the ANSI code page.
PLATAPI DWORD WINAPI GetPrinterDataA(HANDLE hPrinter, LPCSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                     LPDWORD pcbNeeded);
PLATAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                     DWORD nSize, LPDWORD pcbNeeded);
// GetPrinterData under any key of the printer: "PrinterDriverData" or another
// key (a subkey of the printer's key; backslashes nest). ERROR_INVALID_PARAMETER
// for a NULL or empty key name, ERROR_FILE_NOT_FOUND for a missing key.
PLATAPI DWORD WINAPI GetPrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPCSTR pValueName, LPDWORD pType,
                                       LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
PLATAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                       LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
// Stores a value under "PrinterDriverData" (needs PRINTER_ACCESS_ADMINISTER:
// else ERROR_ACCESS_DENIED). The A form converts REG_SZ, REG_EXPAND_SZ and
// REG_MULTI_SZ data to UTF-16.
PLATAPI DWORD WINAPI SetPrinterDataA(HANDLE hPrinter, LPCSTR pValueName, DWORD Type, const BYTE* pData,
                                     DWORD cbData);
PLATAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData,
                                     DWORD cbData);
// SetPrinterData under any key of the printer, created as needed.
PLATAPI DWORD WINAPI SetPrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPCSTR pValueName, DWORD Type,
                                       const BYTE* pData, DWORD cbData);
PLATAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                       const BYTE* pData, DWORD cbData);
// The value at dwIndex of "PrinterDriverData" (cbValueName in bytes):
// ERROR_NO_MORE_ITEMS past the last; ERROR_MORE_DATA with both sizes set when
// a buffer is too small; with cbValueName and cbData both 0, the largest name
// and data sizes of the key in *pcbValueName and *pcbData and ERROR_SUCCESS.
PLATAPI DWORD WINAPI EnumPrinterDataA(HANDLE hPrinter, DWORD dwIndex, LPSTR pValueName, DWORD cbValueName,
                                      LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                      LPDWORD pcbData);
PLATAPI DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                      LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                      LPDWORD pcbData);
// Every value of a key as PRINTER_ENUM_VALUES records followed by names and
// data: ERROR_MORE_DATA with *pcbEnumValues set when cbEnumValues is too
// small, ERROR_FILE_NOT_FOUND for a missing key.
PLATAPI DWORD WINAPI EnumPrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                        LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
PLATAPI DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues,
                                        DWORD cbEnumValues, LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
// Removes a value (needs PRINTER_ACCESS_ADMINISTER): ERROR_FILE_NOT_FOUND when
// absent.
PLATAPI DWORD WINAPI DeletePrinterDataA(HANDLE hPrinter, LPCSTR pValueName);
PLATAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
PLATAPI DWORD WINAPI DeletePrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPCSTR pValueName);
PLATAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
// Removes a key of the printer with everything under it (needs
// PRINTER_ACCESS_ADMINISTER): ERROR_FILE_NOT_FOUND when absent.
PLATAPI DWORD WINAPI DeletePrinterKeyA(HANDLE hPrinter, LPCSTR pKeyName);
PLATAPI DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName);

// Forms (one database for the machine; printer or server handles) ----------------

// The built-in forms in DMPAPER order (form index + 1 is the DMPAPER value),
// then the user forms in the order they were added; level 1 only.
PLATAPI BOOL WINAPI EnumFormsA(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                               LPDWORD pcReturned);
PLATAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                               LPDWORD pcReturned);
// One form by name (size first): ERROR_INVALID_FORM_NAME when unknown.
PLATAPI BOOL WINAPI GetFormA(HANDLE hPrinter, LPSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                             LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                             LPDWORD pcbNeeded);
// Adds a user form from a FORM_INFO_1: ERROR_FILE_EXISTS for a name taken,
// ERROR_INVALID_FORM_NAME for an empty name or one of 32 characters or more
// (it must fit dmFormName), ERROR_INVALID_FORM_SIZE for a size not above zero
// or an imageable area empty or outside the form. Flags FORM_PRINTER is
// kept, anything else makes a FORM_USER form. Adding, changing and removing
// forms changes the machine's database: ERROR_ACCESS_DENIED for a user
// without SERVER_ACCESS_ADMINISTER (PlatSpoolerDenyAccess on the server).
PLATAPI BOOL WINAPI AddFormA(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
PLATAPI BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Changes the size, area and flags of a user form (its name stays):
// ERROR_INVALID_FORM_NAME when unknown, ERROR_INVALID_PARAMETER for a
// built-in form, ERROR_INVALID_FORM_SIZE as AddForm.
PLATAPI BOOL WINAPI SetFormA(HANDLE hPrinter, LPSTR pFormName, DWORD Level, LPBYTE pForm);
PLATAPI BOOL WINAPI SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm);
// Removes a user form: ERROR_INVALID_FORM_NAME when unknown,
// ERROR_INVALID_PARAMETER for a built-in form.
PLATAPI BOOL WINAPI DeleteFormA(HANDLE hPrinter, LPSTR pFormName);
PLATAPI BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// Ports ---------------------------------------------------------------------

// "LPT1:", "COM1:", "FILE:" and then every other port that a printer names,
// at level 1 or 2 (size first).
PLATAPI BOOL WINAPI EnumPortsA(LPSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                               LPDWORD pcReturned);
PLATAPI BOOL WINAPI EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                               LPDWORD pcReturned);

// Jobs ----------------------------------------------------------------------

// Starts a document (DOC_INFO_1) on the handle and answers its job id, or 0.
// The bytes go to pOutputFile when given (a Windows path), else to the
// printer's port when that is a file path ("C:\out\job.prn"), else to
// <state>/spool/<printer>/<job id>.prn. ERROR_INVALID_LEVEL,
// ERROR_INVALID_PRINTER_STATE while a document is open on the handle,
// ERROR_INVALID_HANDLE for a server handle.
PLATAPI DWORD WINAPI StartDocPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
PLATAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
// Counts a page of the open document (ERROR_SPL_NO_STARTDOC without one).
PLATAPI BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
PLATAPI BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
// Appends cbBuf bytes to the open document and sets *pcWritten to the count
// written: ERROR_SPL_NO_STARTDOC without a document.
PLATAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
// Ends the open document: the job is printed and leaves the queue, unless the
// printer keeps printed jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS).
PLATAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
// Ends the open document and deletes its job and its bytes.
PLATAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter);
// A queued job of the handle's printer at level 1 or 2 (size first):
// ERROR_INVALID_PARAMETER for an unknown job id.
PLATAPI BOOL WINAPI GetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                            LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                            LPDWORD pcbNeeded);
// Controls a job: JOB_CONTROL_PAUSE, _RESUME, _RESTART, _CANCEL and _DELETE
// (both remove the job and its bytes), _SENT_TO_PRINTER and
// _LAST_PAGE_EJECTED (accepted); with Level 1 or 2 also sets the document
// name and priority. ERROR_INVALID_PARAMETER for an unknown job,
// ERROR_INVALID_LEVEL, ERROR_INVALID_PRINTER_COMMAND.
PLATAPI BOOL WINAPI SetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
PLATAPI BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// NoJobs queued jobs from position FirstJob (0 is the first) at level 1 or 2.
PLATAPI BOOL WINAPI EnumJobsA(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                              DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
PLATAPI BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                              DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);

// Platform controls (no Windows counterparts) ------------------------------

// Denies the rights in `mask` (such as PRINTER_ACCESS_ADMINISTER) on the named
// printer (NULL: the server) to the current user: OpenPrinter then fails with
// ERROR_ACCESS_DENIED when the access asked includes one of them. A mask of 0
// grants everything again; PlatResetState forgets every denial.
PLATAPI void PlatSpoolerDenyAccess(LPCWSTR printerName, DWORD mask);
// Makes the next call of the spooler function named `api` (its Windows name,
// such as "GetPrinterW" or "SetPrinterDataW") throw a PlatSpoolerException
// before it does anything; one throw per call of this control.
PLATAPI void PlatSpoolerThrowOn(const char* api);
// Short writes: after `skip` WritePrinter calls that pass, the next `count`
// calls (-1: every call from then on) write at most `maxBytes` bytes each and
// answer TRUE with that count in *pcWritten (0 bytes: nothing is written).
// A count of 0 lifts the limit; PlatResetState forgets it.
PLATAPI void PlatSpoolerLimitWrite(DWORD maxBytes, int count, int skip);
// The byte counts asked of every WritePrinter call since the last reset, in
// order: copies up to `max` of them into `sizes` (may be NULL) and answers
// how many calls there were.
PLATAPI DWORD PlatSpoolerWriteSizes(DWORD* sizes, DWORD max);
// The host path of the file that takes the bytes of job `jobId` (also after
// the job has left the queue), or NULL for a job never started. The string
// lives until PlatResetState.
PLATAPI const char* PlatJobFile(DWORD jobId);

}  // extern "C"

// What PlatSpoolerThrowOn makes a spooler function throw: the function's name.
struct PLATAPI PlatSpoolerException {
  char api[64];
};

#define AddPrinterDriver AddPrinterDriverW
#define DeletePrinterDriver DeletePrinterDriverW
#define EnumPrinterDrivers EnumPrinterDriversW
#define GetPrinterDriverDirectory GetPrinterDriverDirectoryW
#define GetPrinterDriver GetPrinterDriverW
#define AddPrinter AddPrinterW
#define EnumPrinters EnumPrintersW
#define OpenPrinter OpenPrinterW
#define GetPrinter GetPrinterW
#define SetPrinter SetPrinterW
#define GetPrinterData GetPrinterDataW
#define GetPrinterDataEx GetPrinterDataExW
#define SetPrinterData SetPrinterDataW
#define SetPrinterDataEx SetPrinterDataExW
#define EnumPrinterData EnumPrinterDataW
#define EnumPrinterDataEx EnumPrinterDataExW
#define DeletePrinterData DeletePrinterDataW
#define DeletePrinterDataEx DeletePrinterDataExW
#define DeletePrinterKey DeletePrinterKeyW
#define EnumForms EnumFormsW
#define GetForm GetFormW
#define AddForm AddFormW
#define SetForm SetFormW
#define DeleteForm DeleteFormW
#define EnumPorts EnumPortsW
#define StartDocPrinter StartDocPrinterW
#define GetJob GetJobW
#define SetJob SetJobW
#define EnumJobs EnumJobsW
