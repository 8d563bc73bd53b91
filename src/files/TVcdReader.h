// TVcdReader: a value change dump read into sample words and a channel layout, checked as a whole first.
#pragma once

#include "uLayoutFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a dump gave, besides the words.
struct TVcdResult {
    int32_t Count = 0; // items written
    bool RunLength = false;
    double SampleRate = 0;                 // at most the device's highest rate
    int64_t SignalBits = 0;                // bits of all signals of the file that can be loaded, aliases once
    int Channels = 0;                      // of them the channels 1.. that were read (at most 32)
    int64_t UnknownValues = 0;             // values holding x or z, read as 0
    bool Truncated = false;                // the record holds only the beginning of the dump
    uint64_t Samples = 0;                  // of the whole dump at the grid kept, the record's limit aside
    bool Merged = false;                   // changes closer than the device's shortest period share a sample
    double NamedRate = 0;                  // the rate a "META samplerate:" line names, 0: none
    bool NamedRateKept = false;            // the samples follow it (false: its period does not fit the times)
    std::vector<std::string> SkippedTypes; // types of variables not loaded (real, event, ...), once each
    TLayout Layout;                        // channel names, enabled flags and the groups of the vectors
};

class TVcdReader {
public:
    // The record goes into items[0 .. capacity - 1], which also hold the changes while reading; with
    // downsample n every nth step of the dump's time grid is kept.
    TVcdReader(uint32_t* items, int32_t capacity, uint32_t downsample = 1);

    // The file's text in pieces of any size; after an error the rest is ignored.
    void Feed(const char* data, std::size_t size);
    // Ends the text; false when the file is no valid dump, with Error() saying where and why.
    bool Finish(TVcdResult& result);
    // "line <n>: <reason>".
    [[nodiscard]] const std::string& Error() const { return FError; }

    static constexpr std::size_t MaxWord = 1 << 20;

private:
    struct TVar {
        int Code = 0;
        int64_t Width = 1;
        bool Signal = false; // a type that is loaded
        bool Vector = false; // read as a group
        std::string Type;
        std::string Name;
        std::vector<std::string> Path; // the scopes and the name
        int Shift = 0;                 // its first channel (0-based)
        int Bits = 0;                  // channels it has; 0 when none are left
        uint32_t Mask = 0;
    };
    enum class TBlock { None, Skip, Collect };

    void Word(std::string_view w);
    void Command(std::string_view w);
    void EndCommand();
    void EndMeta();
    void Declare();
    void EndDefinitions();
    void Time(std::string_view w);
    void Scalar(std::string_view w);
    void Vector(std::string_view w);
    void Change(std::string_view code, uint32_t value, bool unknown);
    void CloseTime();
    int FindCode(std::string_view code) const;
    int FindLongCode(std::string_view code) const;
    int AddCode(std::string_view code);
    void Fail(const std::string& reason);
    void BuildRecord(TVcdResult& result);
    void AddEntry(uint64_t time, uint32_t word);
    [[nodiscard]] uint32_t EntryWord(std::size_t i) const;
    void SetEntryWord(std::size_t i, uint32_t word);
    [[nodiscard]] TLayout NamedLayout();

    uint32_t* FItems;
    int32_t FCapacity;
    std::string FError;
    int64_t FLine = 1;
    int64_t FWordLine = 1;
    std::string FCarry; // a word cut by the end of a piece

    bool FSimulation = false;
    TBlock FBlock = TBlock::None;
    bool FInDump = false; // inside $dumpvars, $dumpall, $dumpon or $dumpoff
    std::string FCommand; // the open command, e.g. "$var"
    int64_t FCommandLine = 0;
    std::vector<std::string> FCollected; // words of a declaration
    std::vector<std::string> FScopes;
    int FTimescaleExponent = -9;
    // A "META key: value ..." line before the definitions (sigrok's dumps name their sample rate so): its
    // line while it is read, and the rate it names.
    int64_t FMetaLine = 0;
    std::vector<std::string> FMeta;
    uint64_t FMetaRate = 0;
    // A "b..." or "r..." waiting for its code, already read.
    bool FPending = false;
    std::string FPendingValue;
    uint32_t FPendingBits = 0;
    bool FPendingUnknown = false;
    TLayout FLayoutDraft;

    std::vector<TVar> FVars;
    std::array<int, 128> FSingleCodes{}; // one-character codes; 0: none, else slot + 1
    struct TCodeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, TCodeHash, std::equal_to<>> FLongCodes;
    // The channel bits each code sets: FTargets[FSlotBegin[slot] .. FSlotBegin[slot + 1] - 1].
    struct TTarget {
        uint32_t Mask;
        uint32_t Shift;
    };
    int FSlotCount = 0;
    std::vector<uint32_t> FSlotBegin;
    std::vector<TTarget> FTargets;
    std::vector<std::string> FSkippedTypes;
    std::vector<bool> FCounts; // by slot: its changes mark the time grid
    int FChannelCount = 0;
    int64_t FSignalBits = 0;

    uint32_t FWord = 0;
    int64_t FUnknown = 0;
    bool FHaveTime = false;
    uint64_t FTime = 0;
    uint64_t FFirstTime = 0;
    bool FChangedAtTime = true; // a change of a loaded signal at this time; before the first nothing counts
    bool FAnyChangeAtTime = false; // of any variable: the last time is then a sample, not the end
    uint64_t FGrid = 0;            // the greatest common divisor of the change times; 0: none yet
    uint32_t FDownsample = 1;
    bool FKeepAll = false; // changes may share a sample: every entry is kept, not only those that fit
    // The distinct words and the time each begins: words in FItems (past the capacity in FMoreWords), the
    // time since the entry before as 32 bits, larger steps in FLongSteps.
    std::size_t FEntryCount = 0;
    uint64_t FEntryTime = 0;
    uint32_t FEntryLast = 0;
    std::vector<uint32_t> FMoreWords;
    std::vector<uint32_t> FSteps;
    std::vector<uint64_t> FLongSteps;
};
