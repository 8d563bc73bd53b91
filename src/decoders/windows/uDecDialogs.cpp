// The decoder dialogs: each decoder's own where it has one, else the generic one.
#include "uDecDialogs.h"

#include "TfrmDec232.h"
#include "TfrmDecGeneric.h"
#include "TfrmDecPWM.h"
#include "TfrmDecSPI.h"

std::unique_ptr<TfrmDecBase> MakeDecoderDialog(TDecKind kind, const TDecEnvironment& env, QWidget* parent) {
    switch (kind) {
    case TDecKind::SPI:
        return std::make_unique<TfrmDecSPI>(env, parent);
    case TDecKind::RS232:
        return std::make_unique<TfrmDec232>(env, parent);
    case TDecKind::PWM:
        return std::make_unique<TfrmDecPWM>(env, parent);
    default:
        return std::make_unique<TfrmDecGeneric>(kind, env, parent);
    }
}
