// The decoder dialogs: each decoder's own where it has one, else the generic one.
#pragma once

#include "decoders/TDecEnvironment.h"
#include "decoders/TDecoderInfo.h"

#include <memory>

class QWidget;
class TfrmDecBase;

[[nodiscard]] std::unique_ptr<TfrmDecBase> MakeDecoderDialog(TDecKind kind, const TDecEnvironment& env,
                                                             QWidget* parent);
