// TPortIo: a run of port steps made one access at a time, and the settling pause between steps.
#include "TPortIo.h"

bool TPortIo::Run(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads, std::size_t& done) {
    const std::size_t n = pattern.size();
    if (n == 0) return false;
    // The read slot of step done: whole patterns before it, then the reads of its own pattern so far.
    std::size_t perPattern = 0, slot = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (pattern[i].Kind != TPortStep::Read) continue;
        ++perPattern;
        if (i < done % n) ++slot;
    }
    slot += done / n * perPattern;
    for (const std::size_t total = n * times; done < total;) {
        const TPortStep& s = pattern[done % n];
        bool stop = false;
        switch (s.Kind) {
        case TPortStep::Write:
            Write(s.Port, s.Value);
            break;
        case TPortStep::Read:
            reads[slot++] = Read(s.Port);
            break;
        case TPortStep::Check:
            stop = (Read(s.Port) & s.Value) != 0;
            break;
        }
        ++done;
        if (stop) return true;
        if (s.Settle) Settle();
    }
    return false;
}

void TPortIo::Settle() {
    // A handful of turns that the optimiser may not remove: the port needs a moment between steps.
    volatile int sink = 0;
    for (int i = 0; i < 11; ++i)
        sink = i;
    (void)sink;
}
