// TEmulatedPort: runs of read cycles taken in one go against the same steps made one at a time.
#include "device/emulator/TEmulatedPort.h"
#include "device/LptCycles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr uint16_t Base = 0x378;

// An emulated analyzer whose capture is complete and opened for the parallel port, in read mode.
struct TSide {
    explicit TSide(uint8_t ecr) : Model(&Counter), Port(Model) {
        Port.Open(Base);
        Port.Write(Base + Lpt::EcrOffset, ecr);
        Model.Write(0, 0x40);
        Model.Write(0, 0x80);
        for (int i = 0; i < 3; ++i)
            (void)Model.Read(3); // instant time: waiting, triggered, complete
        Model.Write(4, 0xFF);
        Model.Write(0, 0x10);
    }
    TCounterSource Counter;
    TDeviceModel Model;
    TEmulatedPort Port;
};

// Two devices in the same state: one gets runs through the port's own Run, the other the same steps one at
// a time; every answer and every count must agree.
struct TTwoPorts {
    explicit TTwoPorts(uint8_t ecr) : Fast(ecr), Slow(ecr) {}
    void Steps(const std::vector<TPortStep>& steps) {
        for (const TPortStep& s : steps)
            for (TSide* side : {&Fast, &Slow}) {
                if (s.Kind == TPortStep::Write)
                    side->Port.Write(s.Port, s.Value);
                else
                    Answers[side == &Slow].push_back(side->Port.Read(s.Port));
            }
    }
    void Run(const std::vector<TPortStep>& pattern, std::size_t times, std::size_t from,
             const std::string& what) {
        std::vector<uint8_t> fast(times + 1, 0xEE), slow(times + 1, 0xEE);
        std::size_t fastDone = from, slowDone = from;
        const bool fastStop = Fast.Port.Run(pattern, times, fast.data(), fastDone);
        const bool slowStop = Slow.Port.TPortIo::Run(pattern, times, slow.data(), slowDone);
        EXPECT_EQ(fastStop, slowStop) << what;
        EXPECT_EQ(fastDone, slowDone) << what;
        EXPECT_EQ(fast, slow) << what;
        Same(what);
    }
    void Same(const std::string& what) {
        EXPECT_EQ(Answers[0], Answers[1]) << what;
        EXPECT_EQ(Fast.Port.PortAccesses, Slow.Port.PortAccesses) << what;
        EXPECT_EQ(Fast.Port.EppCycles(), Slow.Port.EppCycles()) << what;
        EXPECT_EQ(Fast.Port.Selected(), Slow.Port.Selected()) << what;
        EXPECT_EQ(Fast.Model.ReadAddress(), Slow.Model.ReadAddress()) << what;
        EXPECT_EQ(Fast.Model.RegisterReads, Slow.Model.RegisterReads) << what;
        EXPECT_EQ(Fast.Model.RegisterWrites, Slow.Model.RegisterWrites) << what;
        // Where inside a word the read-out stands shows in the next bytes.
        for (TSide* side : {&Fast, &Slow})
            for (int i = 0; i < 5; ++i)
                Tail[side == &Slow].push_back(side->Model.Read(0));
        EXPECT_EQ(Tail[0], Tail[1]) << what;
    }
    TSide Fast, Slow;
    std::vector<uint8_t> Answers[2], Tail[2];
};

TPortStep W(int off, uint8_t v) {
    return {static_cast<uint16_t>(Base + off), TPortStep::Write, v, false};
}
TPortStep R(int off) {
    return {static_cast<uint16_t>(Base + off), TPortStep::Read, 0, false};
}

using namespace Lpt;
const std::vector<TPortStep> EppRead = {R(EppDataOffset),
                                        {Base + StatusOffset, TPortStep::Check, StEppTimeout}};
const std::vector<TPortStep> Ps2Read = {W(ControlOffset, Ps2Listen), W(ControlOffset, Ps2ReadStrobe),
                                        R(DataOffset), W(ControlOffset, Ps2Listen)};

TEST(TEmulatedPortRun, EppCyclesAsStepByStep) {
    {
        TTwoPorts p(EcrEpp);
        p.Run(EppRead, 37, 0, "a run");
        p.Run(EppRead, 37, 21, "a run from the middle of a cycle");
        p.Steps({W(EppAddressOffset, 3)});
        p.Run(EppRead, 6, 0, "status register selected");
        p.Steps({W(EppAddressOffset, 0)});
    }
    for (const int64_t at : {1, 2, 9, 10, 11}) {
        TTwoPorts p(EcrEpp);
        for (TSide* side : {&p.Fast, &p.Slow})
            side->Port.FailEppCycle(at);
        const std::string what = "time-out at cycle " + std::to_string(at);
        p.Run(EppRead, 10, 0, what);
        p.Run(EppRead, 4, 0, what + ", flag still set");
        p.Steps({W(StatusOffset, StEppTimeout)});
        p.Run(EppRead, 12, 0, what + ", flag cleared");
    }
    {
        TTwoPorts p(EcrPs2);
        p.Run(EppRead, 5, 0, "EPP cycles in PS/2 mode");
    }
    {
        TTwoPorts p(EcrEpp);
        p.Fast.Model.Vanished = p.Slow.Model.Vanished = true;
        p.Run(EppRead, 5, 0, "a device that is gone");
    }
}

TEST(TEmulatedPortRun, Ps2ReadHandshakesAsStepByStep) {
    const std::vector<TPortStep> dataWrite = {
        W(ControlOffset, Ps2Idle),       W(ControlOffset, Ps2Write), W(DataOffset, Reg::CmdAdvance),
        W(ControlOffset, Ps2DataStrobe), W(ControlOffset, Ps2Write), W(ControlOffset, Ps2WriteRelease)};
    TTwoPorts p(EcrPs2);
    p.Steps(dataWrite);
    p.Run(Ps2Read, 41, 0, "after a data write");
    p.Run(Ps2Read, 9, 6, "from the middle of a handshake");
    p.Steps(dataWrite);
    p.Run(Ps2Read, 8, 0, "after an advance");
    // The host takes the lines back while the device drives them: the device misses the next access.
    p.Steps({W(ControlOffset, Ps2Listen), W(ControlOffset, Ps2ReadStrobe), W(ControlOffset, Ps2Idle),
             W(ControlOffset, Ps2Listen)});
    p.Run(Ps2Read, 6, 0, "after an unfinished read");
    // The init line selects register 0 again; a register selected by an address write is read instead.
    p.Steps({W(ControlOffset, Ps2Idle), W(ControlOffset, Ps2Write), W(DataOffset, 3),
             W(ControlOffset, Ps2AddressStrobe), W(ControlOffset, Ps2Write), W(ControlOffset, Ps2Listen)});
    p.Run(Ps2Read, 4, 0, "status register selected");
    p.Steps({W(ControlOffset, CtlInit), W(ControlOffset, Ps2Listen)});
    p.Run(Ps2Read, 7, 0, "after the init line");
    p.Steps({R(DataOffset), R(ControlOffset), W(ControlOffset, Ps2ReadStrobe), R(DataOffset)});
    p.Same("steps after the runs");
}

TEST(TEmulatedPortRun, OtherStepsOneAtATime) {
    TTwoPorts p(EcrPs2);
    // A read cycle with the strobe in another place is no read-back pattern: each step is decoded.
    const std::vector<TPortStep> odd = {W(ControlOffset, Ps2Listen), R(DataOffset),
                                        W(ControlOffset, Ps2ReadStrobe), W(ControlOffset, Ps2Write)};
    p.Run(odd, 9, 0, "strobe after the read");
    p.Run({W(ControlOffset, Ps2Listen), W(ControlOffset, Ps2ReadStrobe), R(DataOffset),
           W(ControlOffset, Ps2Idle)},
          5, 0, "lines taken back with the strobe up");
    p.Run(Ps2Read, 3, 0, "then the read-back's cycle");
}
} // namespace
