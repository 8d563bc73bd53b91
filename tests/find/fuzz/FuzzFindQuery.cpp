// Fuzz target: a search condition, one "field=text" per line, parsed and, when valid, searched for.
#include "core/TDataHold.h"
#include "find/TSampleFinder.h"
#include "find/uFindParse.h"

#include <cstring>
#include <string>

namespace {
// Looks a field name up in a table of member pointers, so one loop serves all the text fields of
// the query. Names must match exactly, and an unknown one gives null, which makes the caller drop
// that line.
std::string* Field(TFindQuery& q, const std::string& name) {
    struct Entry {
        const char* Name;
        std::string TFindQuery::*Member;
    };
    static const Entry fields[] = {
        {"channel", &TFindQuery::Channel}, {"level", &TFindQuery::Level}, {"edge", &TFindQuery::Edge},
        {"pulse", &TFindQuery::Pulse},     {"min", &TFindQuery::Min},     {"max", &TFindQuery::Max},
        {"group", &TFindQuery::Group},     {"value", &TFindQuery::Value}, {"relation", &TFindQuery::Relation},
        {"pattern", &TFindQuery::Pattern}, {"text", &TFindQuery::Text},   {"regex", &TFindQuery::Regex},
        {"bytes", &TFindQuery::Bytes},
    };
    for (const auto& f : fields)
        if (name == f.Name) return &(q.*f.Member);
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built on the first call and kept for the later ones, so an input costs only its own parse
    // and search.
    static TDataHold* store = [] {
        auto* s = new TDataHold;
        // The unsigned product wraps modulo 2^32, so the items are the same in each run and an
        // input can be replayed.
        for (int i = 0; i < 4096; ++i)
            s->Items()[i] = uint32_t(i) * 2654435761u;
        s->Load(4096, false);
        return s;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    TFindQuery q;
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(at, end - at);
        // Steps over the newline. After a last line without one this is size + 1, which ends the
        // loop.
        at = end + 1;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits the line, so "pattern=5=1 6=1" gives the field pattern the
        // text "5=1 6=1". A repeated field replaces its earlier text.
        if (std::string* f = Field(q, line.substr(0, eq))) *f = line.substr(eq + 1);
    }
    TFindTarget target;
    target.Groups = {{"CNT", 3, {0, 1, 2, 3, 4, 5, 6, 7}}, {"B", 0, {9, 10, 11}}, {"D", 2, {20, 21}}};
    TFindCondition c;
    // A non-empty result is the parser's refusal. Conditions on items are left out too, since only
    // the samples are searched below.
    if (!ParseFindQuery(q, target, c).empty() || c.OnItems()) return 0;
    TSampleFinder f(*store, c, target.SampleRate);
    (void)f.FindAll(0, 4095, 1000);
    return 0;
}
