// The decoder dialogs: each decoder's own where it has one, else the generic one.
#pragma once

#include "TDecEnvironment.h"
#include "TDecoderInfo.h"

#include <memory>

class QWidget;
class TfrmDecBase;

[[nodiscard]] std::unique_ptr<TfrmDecBase> MakeDecoderDialog(TDecKind kind, const TDecEnvironment& env,
                                                             QWidget* parent);
