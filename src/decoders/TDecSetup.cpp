// TDecSetup: running a stored decoding again.
#include "TDecSetup.h"

TDecSetupRun RunDecSetup(TDataHold& store, const TDecSetup& setup, double sampleRate, int64_t triggerSample,
                         const TChannelModel* model) {
    const TDecoderInfo& info = Decoder(setup.Kind);
    TDecValues values = setup.Values;
    if (info.Resolve && model) info.Resolve(values, *model);
    TDecSetupRun run;
    // Values from a file or a script may be shorter than the table's lines and options.
    const TDecValues defaults = info.Defaults();
    if (values.Channels.size() != defaults.Channels.size() ||
        values.Inverted.size() != defaults.Inverted.size() ||
        values.Options.size() != defaults.Options.size() || values.Texts.size() != defaults.Texts.size()) {
        run.Error = "Invalid settings";
        return run;
    }
    const std::string invalid = info.Validate(values);
    if (!invalid.empty()) {
        run.Error = "Invalid " + invalid;
        return run;
    }
    TDecContext context = setup.Context;
    context.SampleRate = sampleRate;
    context.TriggerSample = triggerSample;
    run.Name = info.RowName(values);
    run.Items = info.Run(store, context, values);
    return run;
}
