// soak_repeat: 1,000 records of a repeated capture on the instant emulator with the history full, printing
// the resident memory as it goes and how far it moved once the history was full.
#include "TRepeatHarness.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {
// Resident memory in KiB, from /proc/self/statm.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    TRepeatHarness h(true, false);
    if (!h.Ready) {
        std::fprintf(stderr, "soak_repeat: the emulator is not detected\n");
        return 1;
    }
    long fullAt = -1, low = 0, high = 0;
    std::size_t count = 0;
    std::printf("record  resident KiB  history records  history KiB\n");
    for (int n = 1; n <= records; ++n) {
        h.Record(n, false);
        const long rss = ResidentKiB();
        // Full: this record pushed the oldest out (whose words the next one reuses); from then on the
        // memory must stay flat.
        const bool full = n > 1 && h.History().Count() <= count;
        count = h.History().Count();
        if (full && fullAt < 0) {
            fullAt = n;
            low = high = rss;
        }
        if (fullAt >= 0) {
            low = std::min(low, rss);
            high = std::max(high, rss);
        }
        if (n == 1 || n % 50 == 0 || n == records)
            std::printf("%6d  %12ld  %15zu  %11zu\n", n, rss, h.History().Count(),
                        h.History().Bytes() / 1024);
    }
    std::printf("history full from record %ld; resident memory since then: %ld .. %ld KiB, range %ld KiB "
                "(goal <= 1024)\n",
                fullAt, low, high, high - low);
    return 0;
}
