// TPluginDecodeJob: the plugin's run on a worker thread; the caller polls its queue and progress.
#include "TPluginDecodeJob.h"

#include <utility>

TPluginDecodeJob::TPluginDecodeJob(TDecoderPlugin& plugin, const TDataHold& store, TPluginRun run) {
    run.Cancel = &FCancel;
    run.Progress = [this](int64_t done, int64_t total) {
        FDone = done;
        FTotal = total;
    };
    run.Annotate = [this](const TPluginAnnotation& a) {
        const std::lock_guard lock(FLock);
        FQueue.push_back(a);
    };
    FThread = std::thread([this, &plugin, &store, run = std::move(run)] {
        TPluginRunEnd end{};
        std::string error = plugin.Run(store, run, end);
        FEnd = end;
        FError = std::move(error);
        FFinished = true; // after the results: the caller reads them once it sees this
    });
}

TPluginDecodeJob::~TPluginDecodeJob() {
    FCancel = true;
    if (FThread.joinable()) FThread.join();
}

std::vector<TPluginAnnotation> TPluginDecodeJob::Take() {
    std::vector<TPluginAnnotation> taken;
    const std::lock_guard lock(FLock);
    taken.swap(FQueue);
    return taken;
}
