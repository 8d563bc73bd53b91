// The decoders' CSV, written by qubrix-cli decode and by the results window's export alike.
#include "uDecCsv.h"

#include "uCsv.h"
#include "uDecShown.h"

#include <charconv>

namespace {
// The columns in order; a further column is one more entry.
struct TCsvColumn {
    const char* Name;
    void (*Put)(std::string& out, const TDecItems& items, const TDecItem& item);
};

void PutNumber(std::string& out, const TDecItem& item, int64_t value) {
    char buf[24];
    if (item.Numbered) out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void PutSample(std::string& out, const TDecItems&, const TDecItem& item) {
    PutNumber(out, item, item.Sample);
}

void PutTime(std::string& out, const TDecItems&, const TDecItem& item) {
    // Twelve significant digits resolve a sample of any record and drop the binary noise of the division.
    char buf[32];
    if (item.Numbered)
        out.append(buf, std::to_chars(buf, buf + sizeof buf, item.Time, std::chars_format::general, 12).ptr);
}

// Quoted as CSV fields are, then made UTF-8: the quoting only looks at ASCII characters.
void PutText(std::string& out, const TDecItems& items, const TDecItem& item) {
    DecAppendShownUtf8(out, CsvField(items.Text(item)));
}

void PutFirst(std::string& out, const TDecItems&, const TDecItem& item) {
    PutNumber(out, item, item.First);
}

void PutLast(std::string& out, const TDecItems&, const TDecItem& item) {
    PutNumber(out, item, item.Last);
}

void PutKind(std::string& out, const TDecItems&, const TDecItem& item) {
    out += DecItemKindName(item.Kind);
}

const TCsvColumn CsvColumns[] = {{"sample", PutSample}, {"time", PutTime}, {"text", PutText},
                                 {"first", PutFirst},   {"last", PutLast}, {"kind", PutKind}};
} // namespace

void DecAppendCsvHeader(std::string& out) {
    for (const auto& c : CsvColumns) {
        if (&c != CsvColumns) out += ',';
        out += c.Name;
    }
    out += '\n';
}

void DecAppendCsvRow(std::string& out, const TDecItems& items, const TDecItem& item) {
    for (const auto& c : CsvColumns) {
        if (&c != CsvColumns) out += ',';
        c.Put(out, items, item);
    }
    out += '\n';
}

std::string DecCsv(const TDecItems& items, const std::vector<std::size_t>& indexes) {
    std::string out;
    out.reserve(indexes.size() * 48 + 64);
    DecAppendCsvHeader(out);
    for (const std::size_t i : indexes)
        if (i < items.Size()) DecAppendCsvRow(out, items, items[i]);
    return out;
}
