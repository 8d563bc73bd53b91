// TDecoderPlugin: the optional decoder plugin, opened at its first use, its decoders' metadata and runs.
#include "TDecoderPlugin.h"

#include "QubrixDecoderPlugin.h"
#include "TDataHold.h"
#include "uSharedLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <unistd.h>

#ifndef QUBRIX_PLUGIN_SUBDIR
// Opens a shared library at first need, collects descriptions of its decoders and runs a stack of
// them over a stored record. Load settles the outcome once: either FApi is set or FProblem says
// why not, and the other methods go through it. Descriptions arrive as rows of text fields that
// Collect assembles. Run checks the stack through Find, then the library pulls samples through
// ReadCall and hands back results through AnnotateCall, both reaching the run's state by one user
// pointer.
#define QUBRIX_PLUGIN_SUBDIR "lib/qubrix/plugins"
#endif

namespace {
// The folder of the installed plugins: <prefix>/<libdir>/qubrix/plugins beside <prefix>/bin/<program>.
std::string InstalledFolder() {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, std::size_t(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // With the default subfolder, /usr/bin/app gives /usr/bin/../lib/qubrix/plugins.
    return exe.substr(0, slash) + "/../" QUBRIX_PLUGIN_SUBDIR;
}

// Takes one row per call, its kind in fields[0]. A "decoder" row opens a new entry and the rows
// after it fill that last entry, so their order matters; rows ahead of the first decoder are
// dropped.
void Collect(void* user, const char* const* fields, int count) {
    auto& list = *static_cast<std::vector<TPluginDecoder>*>(user);
    if (count < 1) return;
    const std::string kind = fields[0];
    // A field that is absent or null reads as empty, so a row may be shorter than its kind allows.
    auto field = [&](int i) { return i < count && fields[i] ? std::string(fields[i]) : std::string(); };
    if (kind == "decoder") {
        list.push_back({field(1), field(2), field(3), field(4), field(5), {}, {}, {}, {}, {}, {}});
        return;
    }
    if (list.empty()) return;
    TPluginDecoder& d = list.back();
    if (kind == "input") {
        d.Inputs.push_back(field(1));
    } else if (kind == "output") {
        d.Outputs.push_back(field(1));
    } else if (kind == "channel") {
        d.Channels.push_back({field(1), field(2), field(3), field(4) == "1"});
    } else if (kind == "option") {
        const std::string type = field(2);
        TPluginOption o{field(1),
                        type == "int"     ? TPluginOptionType::Int
                        : type == "float" ? TPluginOptionType::Float
                                          : TPluginOptionType::Text,
                        field(3),
                        field(4),
                        {}};
        // A row of 8 fields yields three values, from fields 5, 6 and 7.
        for (int i = 5; i < count; ++i)
            o.Values.push_back(field(i));
        d.Options.push_back(std::move(o));
    } else if (kind == "class") {
        d.Classes.push_back({field(1), field(2)});
    } else if (kind == "row") {
        TPluginRow r{field(1), field(2), {}};
        for (int i = 3; i < count; ++i)
            r.Classes.push_back(std::atoi(fields[i]));
        d.Rows.push_back(std::move(r));
    }
}

// Hands the record over chunk by chunk; run-length items are expanded into their samples as they go.
struct TFeed {
    const TDataHold& Store;
    const TPluginRun& Run;
    int64_t Total = 0, Done = 0;
    int32_t Item = 0;
    int64_t LeftOfItem = 0; // samples of the current run-length item still to hand over

    int64_t Read(uint8_t* buffer, uint64_t size) {
        // Cancelling takes effect at the library's next read, where -1 ends the supply. Progress
        // is reported before copying, so it counts what earlier reads delivered.
        if (Run.Cancel && Run.Cancel->load()) return -1;
        if (Run.Progress) Run.Progress(Done, Total);
        const uint32_t* items = Store.Items();
        // Only whole 4-byte words are handed over: 4098 bytes make room for 1024. At the record's
        // end n stays 0 and so does the result.
        const uint64_t room = size / 4;
        uint64_t n = 0;
        auto* out = reinterpret_cast<uint32_t*>(buffer);
        if (!Store.RunLengthMode()) {
            n = std::min<uint64_t>(room, uint64_t(Store.ItemCount() - Item));
            std::memcpy(out, items + Item, n * 4);
            Item += int32_t(n);
        } else {
            while (n < room && Item < Store.ItemCount()) {
                const uint32_t word = items[Item];
                // Zero means the item is not yet begun. The word 0x00030005 stands for 4 samples
                // of value 5; with room for 3, one is left over, Item stays put and the next read
                // delivers the fourth.
                if (LeftOfItem == 0) LeftOfItem = int64_t(word >> 16) + 1;
                const uint64_t k = std::min<uint64_t>(room - n, uint64_t(LeftOfItem));
                std::fill_n(out + n, k, word & 0xFFFFu);
                n += k;
                LeftOfItem -= int64_t(k);
                if (LeftOfItem == 0) ++Item;
            }
        }
        Done += int64_t(n);
        return int64_t(n * 4);
    }
};

struct TCallbacks {
    TFeed* Feed;
    const TPluginRun* Run;
    // Refilled for each annotation, so a receiver that wants to keep one must copy it.
    TPluginAnnotation Scratch;
};

int64_t ReadCall(void* user, uint8_t* buffer, uint64_t size) {
    return static_cast<TCallbacks*>(user)->Feed->Read(buffer, size);
}

void AnnotateCall(void* user, const QxAnnotation* a) {
    auto& c = *static_cast<TCallbacks*>(user);
    if (!c.Run->Annotate) return;
    TPluginAnnotation& t = c.Scratch;
    t.Start = a->Start;
    t.End = a->End;
    t.Level = a->Level;
    t.DecoderId = a->DecoderId ? a->DecoderId : "";
    t.Class = a->Class;
    t.Texts.assign(a->Texts, a->Texts + a->TextCount);
    c.Run->Annotate(t);
}
} // namespace

const TPluginChannel* TPluginDecoder::Channel(const std::string& id) const {
    const auto it = std::find_if(Channels.begin(), Channels.end(), [&](const auto& c) { return c.Id == id; });
    return it == Channels.end() ? nullptr : &*it;
}

const TPluginOption* TPluginDecoder::Option(const std::string& id) const {
    const auto it = std::find_if(Options.begin(), Options.end(), [&](const auto& o) { return o.Id == id; });
    return it == Options.end() ? nullptr : &*it;
}

// One shared name between this decoder's inputs and the outputs below is enough.
bool TPluginDecoder::TakesOutputOf(const TPluginDecoder& below) const {
    return std::any_of(Inputs.begin(), Inputs.end(), [&](const std::string& in) {
        return std::find(below.Outputs.begin(), below.Outputs.end(), in) != below.Outputs.end();
    });
}

TDecoderPlugin& TDecoderPlugin::Instance() {
    static TDecoderPlugin plugin{{}};
    return plugin;
}

void TDecoderPlugin::Load() {
    if (FTried) return;
    // Set before the attempt, so a failure is final too: later calls return at once and FProblem
    // keeps its reason.
    FTried = true;
    std::string folder = FFolder;
    if (folder.empty()) {
        const char* env = std::getenv("QUBRIX_PLUGIN_DIR");
        // A variable that is set but empty counts as unset.
        folder = env && *env ? env : InstalledFolder();
    }
    const std::string path = folder + "/" + FileName;
    // Checked apart from opening, so an absent file gets the message about the package and not a
    // loader error.
    if (access(path.c_str(), F_OK) != 0) {
        FProblem = "The sigrok decoders need the package qubrix-sigrok (no " + path + ").";
        return;
    }
    // Global, so that the Python modules the library opens find the interpreter's symbols.
    FLibrary = OpenSharedLibrary({path.c_str()}, true);
    if (!FLibrary) {
        const char* why = dlerror();
        FProblem = "The sigrok decoder plugin cannot be loaded: " + std::string(why ? why : path) + ".";
        return;
    }
    QxDecoderPluginEntry get = nullptr;
    LoadFunction(FLibrary, QUBRIX_DECODER_PLUGIN_ENTRY, get);
    const QxDecoderPluginApi* api = get ? get() : nullptr;
    // The number is compared before any function of the table is called, as a table of another
    // layout could not be used.
    if (!api || api->Abi != QUBRIX_DECODER_PLUGIN_ABI) {
        FProblem = "The sigrok decoder plugin " + path + " does not fit this version of Qubrix.";
        return;
    }
    char error[1024] = "";
    if (api->Open(error, sizeof error) != 0) {
        FProblem = std::string("The sigrok decoders cannot start: ") + error;
        return;
    }
    // Set last, so a non-null FApi means that the entry point, the ABI and Open all passed.
    FApi = api;
}

bool TDecoderPlugin::Available() {
    Load();
    return FApi != nullptr;
}

const std::string& TDecoderPlugin::Problem() {
    Load();
    return FProblem;
}

std::string TDecoderPlugin::Name() {
    return Available() ? FApi->Name : "sigrok";
}

const std::vector<TPluginDecoder>& TDecoderPlugin::Decoders() {
    if (FListed || !Available()) return FDecoders;
    // Set before listing, so a failed listing is not repeated.
    FListed = true;
    char error[4096] = "";
    if (FApi->List(Collect, &FDecoders, error, sizeof error) != 0) {
        // Collect may have added entries before the failure; a partial list is not kept.
        FDecoders.clear();
        FProblem = std::string("The sigrok decoders cannot be listed: ") + error;
    }
    std::sort(FDecoders.begin(), FDecoders.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    // The library lists optional channels after the required ones already; keep that order stable.
    return FDecoders;
}

const TPluginDecoder* TDecoderPlugin::Find(const std::string& id, std::string* why) {
    auto fail = [&](const std::string& reason) -> const TPluginDecoder* {
        if (why) *why = reason;
        return nullptr;
    };
    if (!Available()) return fail(Problem());
    // The full list is searched first, then decoders described singly. Only when neither has the
    // id, and no listing was made, is the library asked for this one decoder, which spares
    // describing all of them.
    for (const auto& d : FDecoders)
        if (d.Id == id) return &d;
    for (const auto& d : FDescribed)
        if (d.Id == id) return &d;
    if (FListed) return fail("unknown sigrok decoder '" + id + "'");
    std::vector<TPluginDecoder> one;
    char error[4096] = "";
    // Success with no decoder row, or with several, counts as failure too.
    if (FApi->Describe(id.c_str(), Collect, &one, error, sizeof error) != 0 || one.size() != 1) {
        const std::string text = error;
        // The library's own words for a module that is not there.
        if (text.find("No module named '" + id + "'") != std::string::npos ||
            text.rfind("no decoder ", 0) == 0)
            return fail("unknown sigrok decoder '" + id + "'");
        return fail("sigrok decoder '" + id + "' cannot be loaded: " + text);
    }
    FDescribed.push_back(std::move(one[0]));
    return &FDescribed.back();
}

std::string TDecoderPlugin::Run(const TDataHold& store, const TPluginRun& run, TPluginRunEnd& end) {
    // Every early return leaves this standing; only results 0 and 1 of the library's Run change
    // it.
    end = TPluginRunEnd::Failed;
    if (!Available()) return Problem();
    if (run.Stack.empty()) return "no decoder given";
    if (!(run.SampleRate >= 1)) return "the decoders need a sample rate";
    // The library only warns about a decoder stacked on one whose output it does not take, then decodes
    // nothing for it.
    for (std::size_t i = 0; i < run.Stack.size(); ++i) {
        std::string why;
        const TPluginDecoder* d = Find(run.Stack[i].Id, &why);
        if (!d) return why;
        if (i == 0) continue;
        // The previous pass already found this entry, so the lookup is answered from the kept
        // descriptions and below is not null.
        const TPluginDecoder* below = Find(run.Stack[i - 1].Id);
        if (!d->TakesOutputOf(*below)) return d->Id + " cannot be stacked on " + below->Id;
    }
    // The request holds bare pointers into run.Stack's strings and into these vectors, so both
    // must stay unchanged until the library's Run returns. The settings are completed first, and
    // only then does the second loop take their addresses and sizes.
    std::vector<std::vector<QxSetting>> settings;
    std::vector<QxStackEntry> stack;
    for (const auto& e : run.Stack) {
        auto& s = settings.emplace_back();
        for (const auto& [key, value] : e.Settings)
            s.push_back({key.c_str(), value.c_str()});
    }
    for (std::size_t i = 0; i < run.Stack.size(); ++i)
        stack.push_back({run.Stack[i].Id.c_str(), settings[i].data(), int(settings[i].size())});
    // Total counts samples, as Done does: two run-length items of 4 and 1 samples make 5. In plain
    // mode each item is one sample.
    TFeed feed{store, run, store.RunLengthMode() ? store.SampleCount() : store.ItemCount()};
    TCallbacks callbacks{&feed, &run, {}};
    const QxRunRequest request{stack.data(), int(stack.size()), uint64_t(run.SampleRate),
                               ReadCall,     AnnotateCall,      &callbacks};
    char error[8192] = "";
    const int r = FApi->Run(&request, error, sizeof error);
    if (r == 0) {
        end = TPluginRunEnd::Done;
        // Read reports only what came before each chunk, so this call brings the progress to its
        // full value.
        if (run.Progress) run.Progress(feed.Total, feed.Total);
        return {};
    }
    if (r == 1) {
        // The text is empty here as after success, so callers must tell the two apart by end.
        end = TPluginRunEnd::Cancelled;
        return {};
    }
    // The buffer starts empty, so a library that wrote no reason still yields a message.
    return error[0] ? error : "the decoder failed";
}
