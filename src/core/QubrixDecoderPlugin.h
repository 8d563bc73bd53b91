// The plain C interface between the program and a decoder plugin loaded at run time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a structure below changes; a plugin of another number is not used.
#define QUBRIX_DECODER_PLUGIN_ABI 1
// The one symbol a plugin exports: returns its table of calls.
#define QUBRIX_DECODER_PLUGIN_ENTRY "qubrix_decoder_plugin"

// One record of a decoder's metadata, as a list of texts; the first text says what it is:
// "decoder" id name longname description licence
// "input" id | "output" id
// "channel" id name description required("1"|"0")
// "option" id int|float|text description default value...   (the default and values in their text form)
// "class" id description
// "row" id description class-index...
typedef void (*QxMetadataSink)(void* user, const char* const* fields, int count);

// One setting of a decoder in a stack: a channel (its id, the sample's bit 0..31 as text) or an option.
typedef struct QxSetting {
    const char* Key;
    const char* Value;
} QxSetting;

typedef struct QxStackEntry {
    const char* Id;
    const QxSetting* Settings;
    int SettingCount;
} QxStackEntry;

// An annotation, on the thread that called Run.
typedef struct QxAnnotation {
    uint64_t Start, End;
    int Level;                // its decoder's place in the stack, 0 at the bottom
    const char* DecoderId;    // "i2c"
    int Class;                // index into the decoder's "class" records
    const char* const* Texts; // from long to short
    int TextCount;
} QxAnnotation;

typedef struct QxRunRequest {
    const QxStackEntry* Stack; // bottom first
    int StackSize;
    uint64_t SampleRate;
    // Fills buffer with up to size bytes (whole samples of four bytes, bit n = channel n): the count, 0 at
    // the end of the record, or -1 to cancel the run.
    int64_t (*Read)(void* user, uint8_t* buffer, uint64_t size);
    void (*Annotate)(void* user, const QxAnnotation* annotation);
    void* User;
} QxRunRequest;

// Every call returns 0 on success, 1 for a run that Read cancelled, or -1 with a message of up to errorSize
// bytes (ended by 0) in error.
typedef struct QxDecoderPluginApi {
    uint32_t Abi;
    const char* Name; // "sigrok": the prefix of its decoders on the command line
    // Starts the library once per process.
    int (*Open)(char* error, size_t errorSize);
    // Every decoder's metadata, decoder after decoder.
    int (*List)(QxMetadataSink sink, void* user, char* error, size_t errorSize);
    // One decoder's metadata, loading that decoder alone.
    int (*Describe)(const char* id, QxMetadataSink sink, void* user, char* error, size_t errorSize);
    // Runs the stack over the record that Read hands over; one run at a time per process.
    int (*Run)(const QxRunRequest* request, char* error, size_t errorSize);
} QxDecoderPluginApi;

typedef const QxDecoderPluginApi* (*QxDecoderPluginEntry)(void);

#ifdef __cplusplus
}
#endif
