// TCliArgs: the split of the arguments and the bookkeeping of the earliest fault.
#include "TCliArgs.h"

// Splits the arguments into options and operands in one pass, which stops at the first fault, and
// serves the getters from the stored occurrences. Declared names are matched as typed, but an
// occurrence is stored under its alias target, which is the name the getters must ask for. Each
// occurrence keeps its argument index, so that Fail can rank faults from the split and from later
// getters.
TCliArgs::TCliArgs(std::span<const std::string> args, const TCliSyntax& syntax) : FSyntax(syntax) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto alias = FSyntax.Aliases.find(a);
        const std::string& name = alias == FSyntax.Aliases.end() ? a : alias->second;
        if (FSyntax.Flags.count(a)) {
            FOptions.push_back({name, std::nullopt, i});
        } else if (FSyntax.Values.count(a)) {
            if (i + 1 < args.size()) {
                FOptions.push_back({name, args[i + 1], i});
                ++i;
            } else if (FSyntax.MissingValue) {
                Fail(i, FSyntax.MissingValue(a));
                return;
            } else {
                FOptions.push_back({name, std::nullopt, i});
            }
        } else if (!FSyntax.OptionPrefix.empty() && a.size() > 1 && a.starts_with(FSyntax.OptionPrefix)) {
            Fail(i, FSyntax.UnknownOption(a));
            return;
        } else {
            // The empty operand is removed before the count below, so its replacement does not
            // exceed MaxOperands.
            if (FSyntax.EmptyOperandIsNone && !FOperands.empty() && FOperands.back().empty())
                FOperands.pop_back();
            if (FOperands.size() >= FSyntax.MaxOperands) {
                Fail(i, FSyntax.ExtraOperand(a));
                return;
            }
            FOperands.push_back(a);
        }
    }
}

bool TCliArgs::Has(const std::string& name) const {
    return !Occurrences(name).empty();
}

std::string TCliArgs::Text(const std::string& name, const std::string& fallback) const {
    const auto all = Occurrences(name);
    // The last occurrence counts; if it has no value, the result is the fallback, not an earlier
    // occurrence's value.
    return all.empty() || !all.back()->Value ? fallback : *all.back()->Value;
}

std::vector<const TCliArgs::TOccurrence*> TCliArgs::Occurrences(const std::string& name) const {
    std::vector<const TOccurrence*> all;
    for (const auto& o : FOptions)
        if (o.Name == name) all.push_back(&o);
    return all;
}

void TCliArgs::Fail(std::size_t index, const std::string& message) {
    // Only a smaller index replaces the fault: after one at argument 4, one at 1 takes over and
    // one at 6 is dropped. At equal indexes the first message stays.
    if (index >= FErrorIndex) return;
    FErrorIndex = index;
    FError = message;
}
