// TLibZip: the libzip calls the session files use, opened when a session is first written or read.
#pragma once

#include <zip.h>

// Holds libzip's functions as pointers with the types that zip.h declares, all produced from one
// list. The list is expanded here to declare the members and again in the loader to look up each
// symbol by name. Get hands out the table only when every symbol was found, so a caller checks one
// pointer and can then use any member. The outcome of the first call is kept for the life of the
// process, a failure included, so installing libzip later has no effect until a restart.
struct TLibZip {
// Each entry pairs a member name with the libzip function behind it, and X decides what becomes of
// the pair. A new call needs just one more entry, but a library that lacks that symbol then makes
// Get return nullptr for the whole table. The macro stays defined after the struct because the
// loader expands it too.
#define QUBRIX_ZIP_CALLS(X)                                                                                  \
    X(SourceBuffer, zip_source_buffer)                                                                       \
    X(SourceBufferCreate, zip_source_buffer_create)                                                          \
    X(SourceFree, zip_source_free)                                                                           \
    X(SourceKeep, zip_source_keep)                                                                           \
    X(SourceStat, zip_source_stat)                                                                           \
    X(SourceOpen, zip_source_open)                                                                           \
    X(SourceRead, zip_source_read)                                                                           \
    X(SourceClose, zip_source_close)                                                                         \
    X(SourceError, zip_source_error)                                                                         \
    X(SourceZip, zip_source_zip)                                                                             \
    X(FileAdd, zip_file_add)                                                                                 \
    X(SetFileCompression, zip_set_file_compression)                                                          \
    X(OpenFromSource, zip_open_from_source)                                                                  \
    X(FdOpen, zip_fdopen)                                                                                    \
    X(Close, zip_close)                                                                                      \
    X(Discard, zip_discard)                                                                                  \
    X(ErrorInit, zip_error_init)                                                                             \
    X(ErrorInitWithCode, zip_error_init_with_code)                                                           \
    X(ErrorFini, zip_error_fini)                                                                             \
    X(ErrorStrerror, zip_error_strerror)                                                                     \
    X(StatInit, zip_stat_init)                                                                               \
    X(StatIndex, zip_stat_index)                                                                             \
    X(NameLocate, zip_name_locate)                                                                           \
    X(GetNumEntries, zip_get_num_entries)                                                                    \
    X(GetName, zip_get_name)                                                                                 \
    X(FopenIndex, zip_fopen_index)                                                                           \
    X(Fread, zip_fread)                                                                                      \
    X(Fclose, zip_fclose)                                                                                    \
    X(FileStrerror, zip_file_strerror)

// X(Close, zip_close) becomes "decltype(&zip_close) Close = nullptr;". The operand of decltype is
// not evaluated, so the signature comes from zip.h without a link-time reference to libzip.
#define QUBRIX_ZIP_MEMBER(member, function) decltype(&function) member = nullptr;
    QUBRIX_ZIP_CALLS(QUBRIX_ZIP_MEMBER)
#undef QUBRIX_ZIP_MEMBER

    // The calls, or nullptr when libzip is not installed; it is opened on the first call only.
    static const TLibZip* Get();
};

// The message of a session read or write when libzip is missing.
constexpr const char* NoLibZipReason = "libzip (libzip.so.4) is not installed";
