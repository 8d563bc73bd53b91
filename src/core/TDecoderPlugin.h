// TDecoderPlugin: the optional decoder plugin, opened at its first use, its decoders' metadata and runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class TDataHold;
struct QxDecoderPluginApi;

struct TPluginChannel {
    std::string Id, Name, Description;
    bool Required = true;
};

enum class TPluginOptionType : uint8_t { Int, Float, Text };

struct TPluginOption {
    std::string Id;
    TPluginOptionType Type = TPluginOptionType::Text;
    std::string Description, Default;
    std::vector<std::string> Values; // the allowed ones; empty: any of its type
};

struct TPluginClass {
    std::string Id, Description;
};

struct TPluginRow {
    std::string Id, Description;
    std::vector<int> Classes;
};

struct TPluginDecoder {
    std::string Id, Name, LongName, Description, Licence;
    std::vector<std::string> Inputs, Outputs;
    std::vector<TPluginChannel> Channels; // the required ones first
    std::vector<TPluginOption> Options;
    std::vector<TPluginClass> Classes;
    std::vector<TPluginRow> Rows;

    [[nodiscard]] const TPluginChannel* Channel(const std::string& id) const;
    [[nodiscard]] const TPluginOption* Option(const std::string& id) const;
    // It takes one of the outputs of below, so it can be stacked on it.
    [[nodiscard]] bool TakesOutputOf(const TPluginDecoder& below) const;
};

// One decoder of a stack with its settings: channels as bits 0..31, options as texts.
struct TPluginStackEntry {
    std::string Id;
    std::vector<std::pair<std::string, std::string>> Settings;
};

struct TPluginAnnotation {
    uint64_t Start = 0, End = 0;
    int Level = 0; // the decoder's place in the stack
    std::string DecoderId;
    int Class = 0;
    std::vector<std::string> Texts; // long to short
};

enum class TPluginRunEnd : uint8_t { Done, Cancelled, Failed };

struct TPluginRun {
    std::vector<TPluginStackEntry> Stack;
    double SampleRate = 0;
    // Called for every annotation on the calling thread, in the library's order.
    std::function<void(const TPluginAnnotation&)> Annotate;
    // Samples handed over so far, of the record's total; set Cancel to end the run at the next chunk.
    std::function<void(int64_t done, int64_t total)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

class TDecoderPlugin {
public:
    // The plugin of the process, looked for at the first call: $QUBRIX_PLUGIN_DIR, else beside the
    // installed program.
    static TDecoderPlugin& Instance();
    // A plugin looked for in folder alone (tests); the library behind it is still the process's one.
    explicit TDecoderPlugin(std::string folder) : FFolder(std::move(folder)) {}
    // The file name looked for in those folders.
    static constexpr const char* FileName = "qubrix-sigrok.so";

    [[nodiscard]] bool Available();
    // Why the plugin cannot be used, as a sentence; "" when it can.
    [[nodiscard]] const std::string& Problem();
    // The decoder prefix on the command line ("sigrok").
    [[nodiscard]] std::string Name();

    // Every decoder, loaded at the first call; empty with Problem() set when that fails.
    const std::vector<TPluginDecoder>& Decoders();
    // One decoder, loading it alone when the list was not asked for; nullptr with the reason in why.
    [[nodiscard]] const TPluginDecoder* Find(const std::string& id, std::string* why = nullptr);

    // Runs the stack over the record; the message on failure, "" otherwise (end says which).
    std::string Run(const TDataHold& store, const TPluginRun& run, TPluginRunEnd& end);

private:
    void Load();

    bool FTried = false, FListed = false;
    std::string FFolder, FProblem;
    void* FLibrary = nullptr;
    const QxDecoderPluginApi* FApi = nullptr;
    std::vector<TPluginDecoder> FDecoders;
    std::deque<TPluginDecoder> FDescribed; // those loaded one by one
};
