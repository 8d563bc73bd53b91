// TPluginDecodeJob: a run of the decoder plugin on a thread of its own, its annotations queued for the
// thread that started it.
#pragma once

#include "core/TDecoderPlugin.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TDataHold;

class TPluginDecodeJob {
public:
    // Starts the run at once. The stack's decoders must have been found in the plugin before (the run
    // only reads its tables), and the store must stay as it is until Finished().
    TPluginDecodeJob(TDecoderPlugin& plugin, const TDataHold& store, TPluginRun run);
    // Cancels a run still going and waits for its end.
    ~TPluginDecodeJob();
    TPluginDecodeJob(const TPluginDecodeJob&) = delete;
    TPluginDecodeJob& operator=(const TPluginDecodeJob&) = delete;

    // Ends the run at the next chunk of samples.
    void Cancel() { FCancel = true; }
    [[nodiscard]] bool Finished() const { return FFinished; }
    // The annotations queued since the last call, in the library's order.
    [[nodiscard]] std::vector<TPluginAnnotation> Take();
    // Samples handed to the decoders so far, and the record's.
    [[nodiscard]] int64_t Done() const { return FDone; }
    [[nodiscard]] int64_t Total() const { return FTotal; }
    // After Finished(): how the run ended and, when it failed, the decoder's message.
    [[nodiscard]] TPluginRunEnd End() const { return FEnd; }
    [[nodiscard]] const std::string& Error() const { return FError; }

private:
    std::atomic<bool> FCancel{false}, FFinished{false};
    std::atomic<int64_t> FDone{0}, FTotal{0};
    std::mutex FLock;
    std::vector<TPluginAnnotation> FQueue;
    TPluginRunEnd FEnd = TPluginRunEnd::Failed;
    std::string FError;
    std::thread FThread;
};
