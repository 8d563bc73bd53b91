// TTransport: the register sequences both wires share - the capture start and the steps around the mark.
#include "TTransport.h"

void TTransport::StartCapture(const TCaptureSetup& s, uint8_t& controlShadow) {
    const TriggerSettings& t = s.Trigger;
    WriteRegister(Reg::Control, Reg::CmdReset);
    WriteRegister(Reg::TrigEvents, t.TriggerEvents);
    WriteRegister(Reg::SizeCode, t.SizeCode);
    WriteRegister(Reg::ValueLo, t.ValueMask & 0xFF);
    WriteRegister(Reg::ValueHi, (t.ValueMask >> 8) & 0xFF);
    const uint32_t edges = t.EdgeMask & t.EnableMask;
    WriteRegister(Reg::EdgeLo, edges & 0xFF);
    WriteRegister(Reg::EdgeHi, (edges >> 8) & 0xFF);
    WriteRegister(Reg::EnableLo, t.EnableMask & 0xFF);
    WriteRegister(Reg::EnableHi, (t.EnableMask >> 8) & 0xFF);
    uint8_t f = 0;
    if (t.ExternalHigh != 0) f |= Reg::ExtHigh;
    if (t.ExternalEnabled) f |= Reg::ExtEnabled;
    if (t.InvertInternal) f |= Reg::ExtInvert;
    WriteRegister(Reg::External, f);
    if (s.SAMode) {
        WriteRegister(Reg::TrigLength, static_cast<uint8_t>(t.TriggerLength - 1));
    } else {
        WriteRegister(Reg::TrigLength, t.TriggerLength);
        WriteRegister(Reg::Timebase, s.Timebase);
    }
    controlShadow = Reg::CmdRun;
    WriteRegister(Reg::Control, Reg::CmdRun);
}

int32_t TTransport::StepPastMark(int32_t k, bool saMode) {
    // After the read-back mark: one advance in SA mode; three in TA mode, none when no word
    // came before the mark.
    if (saMode) {
        WriteRegister(Reg::Control, Reg::CmdAdvance);
        return k + 1;
    }
    if (k == 0) return k;
    for (int i = 0; i < 3; ++i)
        WriteRegister(Reg::Control, Reg::CmdAdvance);
    return k + 3;
}

void TTransport::EndReadBack() {
    WriteRegister(Reg::Control, Reg::CmdReset);
    WriteRegister(Reg::Control, 0);
}

void TTransport::Message(const std::string& text) const {
    if (OnMessage) OnMessage(text);
}
