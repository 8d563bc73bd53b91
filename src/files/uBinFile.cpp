// The BIN file: raw words in and out, and the INI description merged into an existing file.
#include "uBinFile.h"

#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "core/uUtils.h"
#include "uRecordWords.h"

#include <bit>
#include <cerrno>
#include <sys/stat.h>

TFileResult ImportBin(const std::string& path, TFileRequest& context) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return TFileResult::Failed(FileCannotOpen, errno);
    int64_t words = size / 4; // 1 to 3 trailing bytes are ignored
    if (words > TDataHold::Capacity) {
        Warn(context, TooLargeWarning());
        words = TDataHold::Capacity;
    }
    const auto count = static_cast<int32_t>(words);
    TDataHold::TItems own;
    if (context.Options.MapFile && std::endian::native == std::endian::little)
        own = TDataHold::MapFileItems(fileno(f), count);
    const bool mapped = own != nullptr;
    TDataHold::TItems& scratch = mapped ? own : ScratchOf(context, own);
    const bool ok = mapped || ReadWords(f, scratch.get(), count);
    const int error = errno;
    std::fclose(f);
    if (!ok) return TFileResult::Failed(FileReadError, error);
    CommitWords(context.Record, scratch, count, context.Options.RunLength);
    context.Record.SetTriggerPosition(0);
    context.Record.Replaced(TRecordChange::Imported);
    return FileOk;
}

TFileResult ExportBin(const std::string& path, const TFileRequest& context) {
    const TDataHold& store = context.Record.Store();
    TAtomicFile file;
    if (!file.Open(path) || !WriteWords(file, store.Items(), store.ItemCount()) || !file.Commit())
        return SaveFailed(file);
    return FileOk;
}

TFileResult SaveBinDescription(const std::string& path, const TFileRequest& context) {
    errno = 0;
    // The description is merged into an existing file, every other line kept as it is; a file that is not
    // text, or that cannot be read, is refused rather than overwritten.
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return TFileResult::Failed(FileCannotOpen, EISDIR);
    // A FIFO or device holds nothing to keep: the description alone is written into it.
    const bool stream = exists && !S_ISREG(st.st_mode);
    TSettingsFile ini(stream ? std::string() : path);
    if (!ini.CanReplace()) {
        // No system error when the file is simply not an INI text.
        return TFileResult::Failed(FileCannotOpen, ini.State() == TSettingsFile::TState::NotText ? 0 : errno);
    }
    ini.BeginUpdate(); // one replace of the file for all keys
    const double rate = context.Record.SampleRate();
    const int64_t trigger = context.Record.TriggerPosition();
    bool ok = ini.WriteInteger("BASE", "FORMAT", 1);
    ok = ok && ini.WriteInteger("BASE", "TRIGGER", static_cast<int32_t>(static_cast<uint32_t>(trigger)));
    ok = ok && ini.WriteString("BASE", "TIMESTEP", FormatSI(4, rate) + "Hz");
    if (const TDisplayList* list = context.List) {
        for (int r = 0; ok && r < list->Count && r < TDisplayList::MaxRows; ++r) {
            const auto& row = list->Rows[static_cast<std::size_t>(r)];
            if (!row.IsGroup) {
                ok = ini.WriteString("NAMES", std::to_string(row.Channels[0]), row.Name);
                continue;
            }
            for (int k = 0; ok && k < row.Width; ++k)
                ok = ini.WriteString("NAMES", std::to_string(row.Channels[static_cast<std::size_t>(k)]),
                                     row.Name + "." + std::to_string(k));
        }
    }
    const bool saved = ini.EndUpdate();
    if (ok && stream) {
        const std::string text = ini.Content();
        ok = WriteFileAtomically(path, text.data(), text.size(), false);
    }
    return ok && saved ? TFileResult() : TFileResult::Failed(FileCannotOpen, errno);
}
