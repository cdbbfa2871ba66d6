// The plug-ins' reader of project files: the header check, the open for reading only, and holding and
// releasing records within a size limit, so that a damaged or hostile file costs bounded memory.
//
// Every record goes through the record store and the record cache, which check each read against the
// file; the reader adds the header check of the plug-ins (no dialog, no conversion: a file of a version
// the plug-ins do not read is refused) and refuses any record whose stored size is above
// kPreviewRecordLimit. Records a walk releases are dropped from the cache as well, so that it holds
// only the records on the walk's path, however large the project. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct ProjectContext;

// The largest record the plug-ins read (stored size in bytes).
inline constexpr int32_t kReaderRecordLimit = 64 << 20;

// The header check's answers (the code 1000 passes).
inline constexpr int16_t kReaderHeaderOK = 1000, kReaderNotFound = 1001, kReaderBusy = 1002,
                         kReaderUnknownVersion = 1003, kReaderOldVersion = 1004, kReaderNewer = 1005,
                         kReaderOpenFailed = 1008, kReaderReadFailed = 1009;

// Reads the file's first 1024 bytes and answers the code of its header: 1000 for a version the
// plug-ins read (0x20006 and the older 0x20001 and 0x20003; the scrambled 0x20008, 0x20007, 0x20004)
// whose format revision is at most this program's, else the code of the table above. *flags gets the
// header's flags word when given.
int16_t readerheader(const char* path, uint32_t* flags);

// Opens the project at the path for reading only after the header check: 0 with *project open, else
// the check's code or the store's error (nothing stays open then). The project is read as one read of
// the store until readerclose: a writer elsewhere waits until then.
int16_t readeropen(const char* path, ProjectContext** project);
void readerclose(ProjectContext* project);

// Holds record `id` (its unpacked object in *object): 0, kErrDamagedRecord for a record above the limit,
// or the record cache's error.
int16_t readerhold(ProjectContext* project, int32_t id, Handle* object);
// Gives the hold back and, when nothing else holds the record, drops it from the cache.
void readerrelease(ProjectContext* project, int32_t id);
// Non-zero when the project has a password (the key at byte 10 of record 0 is not 0) or record 0 cannot
// be read; 0 when it may be read.
int16_t readerpassword(ProjectContext* project);
// The entry count of a directory record (1 windows, 2 menus, 3 resources); on a failure 0, its error
// in *err (left alone on success).
int32_t readercount(ProjectContext* project, int32_t id, int16_t* err);
