// TSigrokPlugin: the decoder plugin's calls on libsigrokdecode, one library instance per process.
#include "TSigrokPlugin.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <glib.h>
#include <libsigrokdecode/libsigrokdecode.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The library is not reentrant: every call into it holds this.
std::mutex LibraryLock;

// What the library logs while a call runs; its errors become that call's message.
std::mutex LogLock;
// Guarded by LogLock and not by LibraryLock, because the library logs from inside calls made while
// LibraryLock is already held.
std::string LogErrors;

// Keeps error messages only: a higher level is a less severe message and is dropped. Returning
// SRD_OK tells the library that the message was handled.
int Log(void*, int level, const char* format, va_list args) {
    if (level > SRD_LOG_ERR) return SRD_OK;
    char* text = g_strdup_vprintf(format, args);
    const std::lock_guard lock(LogLock);
    // The size is tested before appending, so the last message goes in whole and the text may end
    // a little over 16384 bytes; later ones are dropped until TakeLog empties it.
    if (LogErrors.size() < 16384) {
        if (!LogErrors.empty()) LogErrors += '\n';
        LogErrors += text;
    }
    g_free(text);
    return SRD_OK;
}

// Hands over the collected errors and leaves none behind. Calls that may fail run it first, so
// that a later Failure reports only their own errors.
std::string TakeLog() {
    const std::lock_guard lock(LogLock);
    std::string text;
    text.swap(LogErrors);
    return text;
}

// The message of a failed library call: what it logged, else the code's own text.
std::string Failure(const std::string& what, int code) {
    std::string log = TakeLog();
    // A log of nothing but line ends and spaces becomes empty here, and the code's own text is
    // used instead.
    while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
        log.pop_back();
    return what + ": " + (log.empty() ? std::string(srd_strerror(code)) : log);
}

// The type name of an option as the sink receives it. Whatever is neither a 64-bit integer nor a
// double counts as text.
const char* TypeOf(const GVariant* v) {
    if (g_variant_is_of_type(const_cast<GVariant*>(v), G_VARIANT_TYPE_INT64)) return "int";
    if (g_variant_is_of_type(const_cast<GVariant*>(v), G_VARIANT_TYPE_DOUBLE)) return "float";
    return "text";
}

// Prints a value so that OptionValue can read numbers back: to_chars gives the shortest text that
// parses to the same double. The longest results, 20 characters for an integer and 24 for a
// double, fit the 32-byte buffer. A null value gives an empty text.
std::string TextOf(GVariant* v) {
    if (!v) return {};
    char buf[32];
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT64))
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, g_variant_get_int64(v)).ptr);
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE))
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, g_variant_get_double(v)).ptr);
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) return g_variant_get_string(v, nullptr);
    // Values of other types take GLib's own notation, without type annotations; the printed text
    // is ours to free.
    char* printed = g_variant_print(v, FALSE);
    std::string s = printed;
    g_free(printed);
    return s;
}

// Passes one metadata record as an array of C strings whose first field names its kind. The
// pointers refer to fields, so they hold only until the sink returns.
void Emit(QxMetadataSink sink, void* user, const std::vector<std::string>& fields) {
    std::vector<const char*> p;
    p.reserve(fields.size());
    for (const auto& f : fields)
        p.push_back(f.c_str());
    sink(user, p.data(), int(p.size()));
}

// The last field is "1" for a channel the decoder requires and "0" for an optional one.
void EmitChannels(QxMetadataSink sink, void* user, const GSList* list, const char* required) {
    for (const GSList* l = list; l; l = l->next) {
        const auto* c = static_cast<const srd_channel*>(l->data);
        Emit(sink, user, {"channel", c->id, c->name, c->desc, required});
    }
}

// Describes a decoder as a sequence of records, the "decoder" record first and then its inputs,
// outputs, channels, options, classes and rows. The sink runs while the caller holds LibraryLock,
// so it must not call back into the plugin.
void EmitDecoder(QxMetadataSink sink, void* user, const srd_decoder& d) {
    Emit(sink, user, {"decoder", d.id, d.name, d.longname, d.desc, d.license ? d.license : ""});
    for (const GSList* l = d.inputs; l; l = l->next)
        Emit(sink, user, {"input", static_cast<const char*>(l->data)});
    for (const GSList* l = d.outputs; l; l = l->next)
        Emit(sink, user, {"output", static_cast<const char*>(l->data)});
    EmitChannels(sink, user, d.channels, "1");
    EmitChannels(sink, user, d.opt_channels, "0");
    for (const GSList* l = d.options; l; l = l->next) {
        const auto* o = static_cast<const srd_decoder_option*>(l->data);
        // The default comes fifth and the permitted values follow it: an integer option with
        // default 8 and values 7 and 8 ends in "8", "7", "8".
        std::vector<std::string> f{"option", o->id, TypeOf(o->def), o->desc, TextOf(o->def)};
        for (const GSList* v = o->values; v; v = v->next)
            f.push_back(TextOf(static_cast<GVariant*>(v->data)));
        Emit(sink, user, f);
    }
    // Each class is an array of two texts: its id and its description.
    for (const GSList* l = d.annotations; l; l = l->next) {
        const auto* pair = static_cast<char* const*>(l->data);
        Emit(sink, user, {"class", pair[0], pair[1] ? pair[1] : ""});
    }
    for (const GSList* l = d.annotation_rows; l; l = l->next) {
        const auto* r = static_cast<const srd_decoder_annotation_row*>(l->data);
        std::vector<std::string> f{"row", r->id, r->desc};
        // The list stores class numbers in the pointers themselves, not pointers to numbers.
        for (const GSList* c = r->ann_classes; c; c = c->next)
            f.push_back(std::to_string(GPOINTER_TO_INT(c->data)));
        Emit(sink, user, f);
    }
}

// An annotation as the library's thread hands it over, kept until the caller's thread takes it.
struct TPending {
    // DecoderId points at the library's own decoder text, whereas Texts holds copies.
    uint64_t Start, End;
    int Level, Class;
    const char* DecoderId;
    std::vector<std::string> Texts;
};

// What one Run shares with Collect. Levels maps each decoder instance to its place in the stack;
// it is filled before the session starts and only read afterwards. Lock guards Pending.
struct TRunState {
    std::map<const srd_decoder_inst*, int> Levels;
    std::mutex Lock;
    std::vector<TPending> Pending;
};

// The library's annotation callback. It only queues, so that the host's Annotate is called from
// Run's thread by Deliver and not from here.
void Collect(srd_proto_data* data, void* user) {
    auto& run = *static_cast<TRunState*>(user);
    const auto* a = static_cast<const srd_proto_data_annotation*>(data->data);
    if (!a || !data->pdo || !data->pdo->di) return;
    TPending p{data->start_sample, data->end_sample, 0, a->ann_class, data->pdo->di->decoder->id, {}};
    // The texts end with a null pointer. They are copied because the queued annotation outlives
    // this callback.
    for (char** t = a->ann_text; t && *t; ++t)
        p.Texts.emplace_back(*t);
    const std::lock_guard lock(run.Lock);
    const auto level = run.Levels.find(data->pdo->di);
    p.Level = level == run.Levels.end() ? 0 : level->second;
    run.Pending.push_back(std::move(p));
}

// Sends the queued annotations to the host in the order they were collected.
void Deliver(TRunState& run, const QxRunRequest& request) {
    std::vector<TPending> ready;
    {
        // The swap keeps the lock short: Annotate runs without it, so a slow host does not block
        // Collect.
        const std::lock_guard lock(run.Lock);
        ready.swap(run.Pending);
    }
    for (const auto& p : ready) {
        std::vector<const char*> texts;
        for (const auto& t : p.Texts)
            texts.push_back(t.c_str());
        // The annotation and its text pointers live only for the length of the Annotate call.
        const QxAnnotation a{p.Start, p.End, p.Level, p.DecoderId, p.Class, texts.data(), int(texts.size())};
        request.Annotate(request.User, &a);
    }
}

struct TSessionFree {
    void operator()(srd_session* s) const { srd_session_destroy(s); }
};

struct THashFree {
    void operator()(GHashTable* h) const { g_hash_table_unref(h); }
};
using THash = std::unique_ptr<GHashTable, THashFree>;

// The table owns its contents: keys must come from g_strdup, and each value must bring a reference
// of its own, because the table releases both.
THash NewHash() {
    return THash(g_hash_table_new_full(g_str_hash, g_str_equal, g_free,
                                       reinterpret_cast<GDestroyNotify>(g_variant_unref)));
}

bool HasChannel(const GSList* list, const char* id) {
    for (const GSList* l = list; l; l = l->next)
        if (std::strcmp(static_cast<const srd_channel*>(l->data)->id, id) == 0) return true;
    return false;
}

// The library imports a decoder as a Python module of that name: anything but a plain name could import
// another module.
bool IsDecoderId(const char* id) {
    // Null and empty names are refused before any character is read. After that only lower-case
    // ASCII letters, digits and underscores pass: "i2c" does, "os.path" fails at the dot.
    if (!id || !*id) return false;
    for (const char* c = id; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_')) return false;
    return true;
}

// The result belongs to the decoder and must not be freed; nullptr means that it has no option of
// that id.
const srd_decoder_option* OptionOf(const srd_decoder& d, const char* id) {
    for (const GSList* l = d.options; l; l = l->next)
        if (std::strcmp(static_cast<const srd_decoder_option*>(l->data)->id, id) == 0)
            return static_cast<const srd_decoder_option*>(l->data);
    return nullptr;
}

// The option's value in the type of its default; nullptr when the text is no such value.
GVariant* OptionValue(const srd_decoder_option& o, const char* text) {
    const std::string_view s(text);
    if (g_variant_is_of_type(o.def, G_VARIANT_TYPE_INT64)) {
        int64_t n = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text must be the number: "12x" parses as 12 but stops before the x, so it is
        // refused, as are an empty text and a number out of range.
        return r.ec == std::errc() && r.ptr == s.data() + s.size() ? g_variant_new_int64(n) : nullptr;
    }
    if (g_variant_is_of_type(o.def, G_VARIANT_TYPE_DOUBLE)) {
        double x = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), x);
        return r.ec == std::errc() && r.ptr == s.data() + s.size() ? g_variant_new_double(x) : nullptr;
    }
    return g_variant_new_string(text);
}
} // namespace

TSigrokPlugin& TSigrokPlugin::Instance() {
    static TSigrokPlugin plugin;
    return plugin;
}

// Starts the library once. It takes LibraryLock itself, and that mutex is not recursive, so the
// other methods call it before they lock.
std::string TSigrokPlugin::Open() {
    const std::lock_guard lock(LibraryLock);
    if (FOpened) return FOpenError;
    // Set before the start is tried, so a failure is remembered and returned on later calls
    // without another attempt.
    FOpened = true;
    // Installed before srd_init so that errors during the start reach the message.
    srd_log_callback_set(Log, nullptr);
    if (const int r = srd_init(nullptr); r != SRD_OK) FOpenError = Failure("libsigrokdecode cannot start", r);
    return FOpenError;
}

std::string TSigrokPlugin::List(QxMetadataSink sink, void* user) {
    if (std::string e = Open(); !e.empty()) return e;
    const std::lock_guard lock(LibraryLock);
    // A decoder that fails to load is left out of the list; the library logs which.
    srd_decoder_load_all();
    // Load errors of single decoders are discarded here so that they don't appear in the message
    // of a later call.
    TakeLog();
    for (const GSList* l = srd_decoder_list(); l; l = l->next)
        EmitDecoder(sink, user, *static_cast<const srd_decoder*>(l->data));
    return {};
}

std::string TSigrokPlugin::Describe(const char* id, QxMetadataSink sink, void* user) {
    if (std::string e = Open(); !e.empty()) return e;
    if (!IsDecoderId(id)) return std::string("no decoder ") + id;
    const std::lock_guard lock(LibraryLock);
    TakeLog();
    if (const int r = srd_decoder_load(id); r != SRD_OK)
        return Failure(std::string("decoder ") + id + " cannot be loaded", r);
    const srd_decoder* d = srd_decoder_get_by_id(id);
    if (!d) return std::string("no decoder ") + id;
    EmitDecoder(sink, user, *d);
    return {};
}

// Builds a session from the stack, bottom decoder first, then feeds it samples from Read until
// that returns 0. LibraryLock is held throughout, so Read and Annotate must not call the plugin,
// and other calls wait until the run ends.
std::string TSigrokPlugin::Run(const QxRunRequest& request) {
    if (std::string e = Open(); !e.empty()) return e;
    const std::lock_guard lock(LibraryLock);
    TakeLog();
    srd_session* raw = nullptr;
    if (const int r = srd_session_new(&raw); r != SRD_OK) return Failure("no decoder session", r);
    const std::unique_ptr<srd_session, TSessionFree> session(raw);
    TRunState run;
    srd_decoder_inst* below = nullptr;
    for (int i = 0; i < request.StackSize; ++i) {
        const QxStackEntry& e = request.Stack[i];
        if (!IsDecoderId(e.Id)) return std::string("no decoder ") + e.Id;
        if (const int r = srd_decoder_load(e.Id); r != SRD_OK)
            return Failure(std::string("decoder ") + e.Id + " cannot be loaded", r);
        const srd_decoder* d = srd_decoder_get_by_id(e.Id);
        if (!d) return std::string("no decoder ") + e.Id;
        THash options = NewHash(), channels = NewHash();
        for (int s = 0; s < e.SettingCount; ++s) {
            const QxSetting& set = e.Settings[s];
            // Channels are looked up before options, so a key that names both sets the channel.
            if (HasChannel(d->channels, set.Key) || HasChannel(d->opt_channels, set.Key)) {
                int bit = -1;
                const std::string_view v(set.Value);
                const auto r = std::from_chars(v.data(), v.data() + v.size(), bit);
                // A sample is 32 bits wide, so a channel is a bit number from 0 to 31: "7" selects
                // bit 7, while "32", "-1" and "7a" are refused.
                if (r.ec != std::errc() || r.ptr != v.data() + v.size() || bit < 0 || bit > 31)
                    return std::string("channel ") + set.Key + " of " + e.Id + " takes a channel";
                g_hash_table_insert(channels.get(), g_strdup(set.Key),
                                    g_variant_ref_sink(g_variant_new_int32(bit)));
            } else if (const srd_decoder_option* o = OptionOf(*d, set.Key)) {
                GVariant* value = OptionValue(*o, set.Value);
                // A text option accepts any text, so only the two number types can fail here.
                if (!value)
                    return std::string("option ") + set.Key + " of " + e.Id + " takes " +
                           (g_variant_is_of_type(o->def, G_VARIANT_TYPE_INT64) ? "a whole number"
                                                                               : "a number");
                // Sinking the floating reference makes it the table's own, which the table later
                // releases.
                g_hash_table_insert(options.get(), g_strdup(set.Key), g_variant_ref_sink(value));
            } else {
                return std::string(e.Id) + " has no channel or option " + set.Key;
            }
        }
        srd_decoder_inst* di = srd_inst_new(session.get(), e.Id, options.get());
        if (!di) return Failure(std::string("decoder ") + e.Id + " does not start", SRD_ERR_ARG);
        if (const int r = srd_inst_channel_set_all(di, channels.get()); r != SRD_OK)
            return Failure(std::string("channels of ") + e.Id, r);
        // The first entry has nothing below it and reads the samples; each later one reads the
        // output of the entry before it.
        if (below)
            if (const int r = srd_inst_stack(session.get(), below, di); r != SRD_OK)
                return Failure(std::string(e.Id) + " cannot be stacked on " + below->decoder->id, r);
        run.Levels[di] = i;
        below = di;
    }
    srd_pd_output_callback_add(session.get(), SRD_OUTPUT_ANN, Collect, &run);
    // The rate is given before the session starts, so that decoders that compute times have it
    // from the first sample.
    if (const int r = srd_session_metadata_set(session.get(), SRD_CONF_SAMPLERATE,
                                               g_variant_new_uint64(request.SampleRate));
        r != SRD_OK)
        return Failure("sample rate", r);
    if (const int r = srd_session_start(session.get()); r != SRD_OK)
        return Failure("the decoders do not start", r);
    // 4 MiB, which is 1048576 samples of 4 bytes.
    constexpr uint64_t ChunkBytes = 4u << 20;
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[ChunkBytes]);
    uint64_t sample = 0;
    for (;;) {
        const int64_t n = request.Read(request.User, buffer.get(), ChunkBytes);
        // The cancel mark, which Result turns into 1; it is a value apart from the empty text of
        // success and from the messages.
        if (n < 0) return "\x01";
        if (n == 0) break;
        const uint64_t samples = uint64_t(n) / 4;
        // Sample numbers run on across chunks and the end is exclusive: a full first chunk covers
        // 0 to 1048576, and the next begins at 1048576.
        const int r = srd_session_send(session.get(), sample, sample + samples, buffer.get(), samples * 4, 4);
        // Comes before the error check, so annotations made before a decoder failed still reach
        // the host.
        Deliver(run, request);
        if (r != SRD_OK) return Failure("decoder error", r);
        sample += samples;
    }
    srd_session_terminate_reset(session.get());
    // Takes what was collected after the last chunk was delivered.
    Deliver(run, request);
    return {};
}

namespace {
// Cuts the message to the buffer and always ends it with a zero: with size 8, "decoder error"
// becomes "decoder". Without a buffer nothing is written.
void Put(const std::string& message, char* error, size_t size) {
    if (!error || size == 0) return;
    const size_t n = std::min(message.size(), size - 1);
    std::memcpy(error, message.data(), n);
    error[n] = 0;
}

// Maps a method's text to the plugin's return code: 0 for success, 1 for a cancelled run, -1 for a
// failure. The error buffer is written only for -1.
int Result(const std::string& message, char* error, size_t size) {
    if (message.empty()) return 0;
    if (message == "\x01") return 1;
    Put(message, error, size);
    return -1;
}

int OpenCall(char* error, size_t size) {
    return Result(TSigrokPlugin::Instance().Open(), error, size);
}

int ListCall(QxMetadataSink sink, void* user, char* error, size_t size) {
    return Result(TSigrokPlugin::Instance().List(sink, user), error, size);
}

int DescribeCall(const char* id, QxMetadataSink sink, void* user, char* error, size_t size) {
    return Result(TSigrokPlugin::Instance().Describe(id, sink, user), error, size);
}

int RunCall(const QxRunRequest* request, char* error, size_t size) {
    return Result(TSigrokPlugin::Instance().Run(*request), error, size);
}

// The entries are positional, so their order must match the fields of QxDecoderPluginApi.
const QxDecoderPluginApi Api{QUBRIX_DECODER_PLUGIN_ABI, "sigrok", OpenCall, ListCall, DescribeCall, RunCall};
} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so a host can look it up
// by name. The table is static and must not be freed.
extern "C" __attribute__((visibility("default"))) const QxDecoderPluginApi* qubrix_decoder_plugin(void) {
    return &Api;
}
