// Kept fuzz inputs (seeds and any troublesome finds): every loader must take them without harm.
#include "FilesTestSupport.h"

#include "core/TChannelModel.h"
#include "core/uINIfile.h"
#include "files/uLayoutFile.h"

#include <filesystem>

namespace {

using TFuzzRegressions = TFilesFixture;

TEST_F(TFuzzRegressions, EveryKeptInputLoadsOrIsRefused) {
    const std::filesystem::path root = QUBRIX_FILES_REGRESSIONS;
    int inputs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++inputs;
        const int data = Files.LoadData(path).Code;
        EXPECT_TRUE(data == 0 || data == -2 || data == -3);
        if (data == 0) {
            EXPECT_EQ(Files.ExportVcd(Dir.File("out.vcd"), &List).Code, 0);
        }
        EXPECT_EQ(Files.ImportBin(path).Code, 0);
        TChannelModel model;
        const int layout = LoadLayout(model, path).Code;
        EXPECT_TRUE(layout == 0 || layout == FileBadContent);
        TLayout dumped;
        const int vcd = Files.ImportVcd(path, dumped).Code;
        EXPECT_TRUE(vcd == 0 || vcd == -5);
        const TFileResult session = Files.ImportSigrok(path, dumped);
        EXPECT_TRUE(session.Ok() || (session.Code == FileBadContent && !session.Reason.empty()))
            << session.Code << " " << session.Reason;
        // The sessions kept here are sound ones that sigrok-cli and the export wrote.
        if (entry.path().extension() == ".sr") {
            EXPECT_TRUE(session.Ok()) << session.Reason;
        }
        TSettingsFile ini(path);
        (void)ini.ReadString("BASE", "TIMESTEP", "");
        if (ini.State() == TSettingsFile::TState::Text) {
            EXPECT_TRUE(ini.Content() == TTempDir::ReadAll(path)); // read text is kept byte for byte
        }
    }
    EXPECT_GT(inputs, 0);
}

} // namespace
