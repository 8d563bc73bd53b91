// qubrix-cli info (.alg), convert and layout, run through the command table.
#include "FilesTestSupport.h"
#include "TCliRun.h"

#include "TChildRun.h"
#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "decoders/TDecoderInfo.h"
#include "files/uLayoutFile.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using TRun = TCliRun;

// Runs the command-line tool inside the test process and checks the exit code, the text on both
// streams and the files left behind. A test writes its inputs into a temporary folder, calls the
// tool with its arguments and often hands the file from one command to the next. Code 0 means
// success, 1 a command line that is refused and 2 a file that cannot be read, written or
// understood. Much of the text is compared word for word, so a change of wording breaks tests.
// Runs that need limits or fewer rights happen in a child process.
TRun Cli(const std::vector<std::string>& args) {
    return RunCapturing(RunCli, args);
}

TEST(CliFiles, InfoDescribesBothDataFileLayouts) {
    TTempDir dir;
    const std::string current = dir.File("c.alg");
    // In a run-length word the upper half is the repeat count less one and the lower half holds
    // the channels. The runs 3 + 1, 0 + 1 and 9 + 1 make 15 samples, hence last position 14. The
    // values 1, 2 and 3 differ in bits 0 and 1, hence changing channels 1 and 2.
    TTempDir::WriteAll(current, TCurrentHeader{.Count = 3,
                                               .RunLength = 1,
                                               .Rate = 20000000.0,
                                               .Trigger = 4,
                                               .SizeCode = 2,
                                               .Events = 3,
                                               .Length = 4,
                                               .Enable = 0x5,
                                               .Value = 0x4,
                                               .Edge = 0x1,
                                               .ExtEnabled = 1,
                                               .ExtHigh = 0}
                                        .Bytes() +
                                    Words({0x00030001, 0x00000002, 0x00090003}));
    auto r = Cli({"info", current});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "file: " + current +
                         "\nformat: Qubrix data file\nstored items: 3\nsample rate: 20.0000MHz\n"
                         "trigger position: 4\ntrigger length: 4\ntrigger events: 3\nsize code: 2\n"
                         "enable mask: 0x00000005\nvalue mask: 0x00000004\nedge mask: 0x00000001\n"
                         "external trigger: on, low\ninvert internal trigger: no\n"
                         "items: 3\nrun-length: yes\nlast position: 14\nfirst word: 0x00030001\n"
                         "last word: 0x00090003\nchanging channels: 1 2\n");

    const std::string legacy = dir.File("l.alg");
    TTempDir::WriteAll(legacy, TLegacyHeader{.Count = 1, .Timebase = 2, .SizeCode = 3}.Bytes() + Words({7}));
    r = Cli({"info", legacy});
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find("format: Qubrix data file, previous version\n"), std::string::npos);
    EXPECT_NE(r.Out.find("sample rate: 20.0000MHz (timebase 2 at the default 100 MHz clock)\n"),
              std::string::npos);
    EXPECT_NE(r.Out.find("trigger position: 32768\n"), std::string::npos);
    // The older format still loads with code 0. Its notice goes to the error stream and stays out
    // of the report.
    EXPECT_EQ(r.Err,
              "qubrix-cli: warning: Warning: Importing file from previous version. This version will be no "
              "longer supported.\n");

    const std::string bad = dir.File("bad.alg");
    // The opening characters decide here, not the length: a file with a proper header but missing
    // items gets a different message in a later test.
    TTempDir::WriteAll(bad, "NOTQUBRIX" + std::string(60, '\0'));
    r = Cli({"info", bad});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, "qubrix-cli: " + bad + ": not a Qubrix data file\n");
}

TEST(CliFiles, ConvertsBetweenTheFormats) {
    TTempDir dir;
    const std::string bin = dir.File("in.bin");
    TTempDir::WriteAll(bin, Words({0, 1, 3, 2, 0}));
    // Raw words carry neither rate nor trigger, so both come from the options.
    auto r = Cli({"convert", bin, dir.File("rec.alg"), "--rate", "1000000", "--trigger", "2"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "wrote " + dir.File("rec.alg") + ": 5 items, 1000.0000KHz, trigger at 2\n");
    const TCurrentHeader expected{.Count = 5, .Rate = 1e6, .Trigger = 2};
    // A header built from the same numbers is compared over its first 29 bytes; what follows them
    // is not checked here.
    EXPECT_EQ(TTempDir::ReadAll(dir.File("rec.alg")).substr(0, 29), expected.Bytes().substr(0, 29));

    // A layout decides the rows of the dump.
    TChannelModel model;
    // Switches off the 16 channels that a new model has on, so that BUS is the row left to show.
    for (int i = 0; i < 16; ++i)
        model.SetEnabled(i, false);
    const int g = model.NewGroup("BUS");
    model.SetChannelGroup(0, g);
    model.SetChannelGroup(1, g);
    ASSERT_EQ(SaveLayout(model, dir.File("l.aly")).Code, 0);
    r = Cli({"convert", dir.File("rec.alg"), dir.File("out.vcd"), "--layout", dir.File("l.aly")});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string vcd = TTempDir::ReadAll(dir.File("out.vcd"));
    EXPECT_NE(vcd.find("$timescale 1 us $end\r\n"), std::string::npos);
    EXPECT_NE(vcd.find("$var reg 2 A BUS[1:0] $end\r\n$upscope $end"), std::string::npos);
    // The variable '*' holds the position counted from the trigger: with the trigger at 2, times
    // 0, 1 and 2 carry -2, -1 and 0. BUS, under the letter A, follows the words 0, 1 and 3 as 0, 1
    // and 11.
    EXPECT_NE(vcd.find("#0\r\nr-2 *\r\nb0 A\r\n#1\r\nr-1 *\r\nb1 A\r\n#2\r\nr0 *\r\nb11 A\r\n"),
              std::string::npos);

    // Back to raw words with a description.
    r = Cli({"convert", dir.File("rec.alg"), dir.File("out.bin"), "--ini", dir.File("out.ini")});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The words come back unchanged after the way through the data file.
    EXPECT_EQ(TTempDir::ReadAll(dir.File("out.bin")), Words({0, 1, 3, 2, 0}));
    const std::string ini = TTempDir::ReadAll(dir.File("out.ini"));
    EXPECT_NE(ini.find("TRIGGER=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("TIMESTEP=1000.0000KHz\r\n"), std::string::npos);
    EXPECT_NE(ini.find("15=channel\r\n"), std::string::npos); // default rows: channels 1..16
}

TEST(CliFiles, ConvertReportsBadInputInWords) {
    TTempDir dir;
    const std::string bad = dir.File("bad.alg");
    // The header promises two items and none follow.
    TTempDir::WriteAll(bad, TCurrentHeader{.Count = 2}.Bytes());
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        // Left empty where just the exit code is checked.
        std::string Err;
    };
    const std::string out = dir.File("o.vcd");
    // The cases with code 1 are refused for their arguments: x.bin does not exist, yet a bad rate
    // or trigger for it gives 1, not 2. In the layout case both files are bad and the message is
    // the layout's, so the layout is read before the record. A rate of 5 is within the accepted
    // range; it is the option itself that an .alg input refuses.
    for (const TCase& c : std::vector<TCase>{
             {{"convert", bad, out},
              2,
              "qubrix-cli: " + bad + ": the file is too short, or its size does not match its contents\n"},
             {{"convert", dir.File("none.bin"), out},
              2,
              "qubrix-cli: " + dir.File("none.bin") + ": cannot be opened: No such file or directory\n"},
             {{"convert", bad, out, "--layout", bad},
              2,
              "qubrix-cli: " + bad + ": not a valid Qubrix layout file\n"},
             {{"convert", bad}, 1, ""},
             {{"convert", bad, dir.File("o.txt")}, 1, ""},
             {{"convert", bad, out, "--rate", "5"}, 1, ""},
             {{"convert", dir.File("x.bin"), out, "--rate", "-5"}, 1, ""},
             {{"convert", dir.File("x.bin"), out, "--trigger", "x"}, 1, ""},
             {{"convert", bad, out, "--ini", "x.ini"}, 1, ""},
             {{"convert", bad, out, "--bogus"}, 1, ""},
         }) {
        SCOPED_TRACE(c.Args.size());
        const auto r = Cli(c.Args);
        EXPECT_EQ(r.Code, c.Code) << r.Err;
        if (!c.Err.empty()) {
            EXPECT_EQ(r.Err, c.Err);
        }
    }
    // None of the failed runs may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliFiles, DumpsAreReadByConvertInfoAndDecode) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("in.bin"), Words({0, 1, 3, 2, 0, 1}));
    TChannelModel model;
    // Leaves channels 1 and 2 on. BUS takes channels 6 and 7, whose bits are 0 in all these words.
    for (int i = 2; i < 16; ++i)
        model.SetEnabled(i, false);
    model.SetChannelGroup(5, model.NewGroup("BUS"));
    // Looks the group up by name, so that channel 7 joins the BUS made one line above.
    model.SetChannelGroup(6, model.FindGroup("BUS"));
    model.SetDescription(1, "DATA");
    ASSERT_EQ(SaveLayout(model, dir.File("l.aly")).Code, 0);
    const std::string vcd = dir.File("rec.vcd");
    auto r = Cli({"convert", dir.File("in.bin"), vcd, "--rate", "1000000", "--layout", dir.File("l.aly")});
    ASSERT_EQ(r.Code, 0) << r.Err;

    // Reading a dump numbers the channels afresh in the order of its rows, so the words change.
    // Word 3 had channels 1 and 2 high; these are now channels 3 and 4, which gives 4 + 8 = 12.
    r = Cli({"convert", vcd, dir.File("back.bin")});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "wrote " + dir.File("back.bin") + ": 6 items, 1000.0000KHz, trigger at 0\n");
    // BUS comes first in the dump: channels 1 and 2 are its bits, channel 3 is channel 1, DATA is channel 4.
    EXPECT_EQ(TTempDir::ReadAll(dir.File("back.bin")), Words({0, 4, 12, 8, 0, 4}));

    r = Cli({"info", vcd});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "file: " + vcd +
                         "\nformat: value change dump\nsample rate: 1000.0000KHz\nrow: BUS\nrow: 3. channel\n"
                         "row: 4. DATA\nitems: 6\nrun-length: no\nlast position: 5\nfirst word: 0x00000000\n"
                         "last word: 0x00000004\nchanging channels: 3 4\n");

    r = Cli({"decode", "freq", vcd, "--channel", "3"});
    EXPECT_EQ(r.Code, 0) << r.Err;

    // Without vectors each channel is a bit of its own.
    r = Cli(
        {"convert", dir.File("in.bin"), dir.File("flat.vcd"), "--layout", dir.File("l.aly"), "--no-vectors"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string flat = TTempDir::ReadAll(dir.File("flat.vcd"));
    EXPECT_NE(flat.find("$var reg 1 A BUS.0 $end\r\n$var reg 1 B BUS.1 $end\r\n$var reg 1 C channel $end\r\n"
                        "$var reg 1 D DATA $end\r\n$upscope"),
              std::string::npos);
    // The option shapes a dump, so a target of another kind refuses it.
    EXPECT_EQ(Cli({"convert", vcd, dir.File("x.alg"), "--no-vectors"}).Code, 1);

    const std::string bad = dir.File("bad.vcd");
    TTempDir::WriteAll(bad, "$enddefinitions $end\n#0\n1!\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", bad, dir.File("y.alg")},
                                                 {"info", bad},
                                                 {"decode", "freq", bad}}) {
        r = Cli(args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, "qubrix-cli: " + bad + ": line 3: unknown identifier code '!'\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("y.alg")));
}

// Every reader checks the type of what it opened; a FIFO without a writer would otherwise wait for ever.
TEST(CliFiles, ReadersRefuseAFifoWithoutWaiting) {
    TTempDir dir;
    for (const char* name : {"f.alg", "f.bin", "f.aly", "f.vcd"})
        ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
    // A regular record, so that in the layout case the FIFO is the one thing left to refuse.
    TTempDir::WriteAll(dir.File("r.bin"), Words({1, 2}));
    const std::string out = dir.File("o.vcd");
    const std::string alg = dir.File("f.alg"), bin = dir.File("f.bin"), aly = dir.File("f.aly");
    const std::string vcd = dir.File("f.vcd");
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"info", alg}, alg + ": cannot be opened: not a regular file\n"},
        {{"info", bin}, bin + ": cannot be opened: not a regular file\n"},
        {{"info", vcd}, vcd + ": cannot be opened: not a regular file\n"},
        {{"decode", "i2c", vcd}, vcd + ": cannot be opened: not a regular file\n"},
        {{"convert", vcd, out}, vcd + ": cannot be opened: not a regular file\n"},
        {{"layout", aly}, aly + ": cannot be opened: not a regular file\n"},
        {{"convert", alg, out}, alg + ": cannot be opened: not a regular file\n"},
        {{"convert", bin, out}, bin + ": cannot be opened: not a regular file\n"},
        {{"convert", dir.File("r.bin"), out, "--layout", aly},
         aly + ": cannot be opened: not a regular file\n"},
        {{"decode", "i2c", alg}, alg + ": cannot be opened: not a regular file\n"},
    };
    // Nobody opens the other end of the FIFOs, so a reader that did wait would hang the test run
    // here instead of failing a check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        const auto r = Cli(c.Args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, "qubrix-cli: " + c.Err);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The description goes into an existing INI file without touching what other tools keep there.
TEST(CliFiles, ConvertKeepsTheRestOfAnExistingIni) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("r.bin"), Words({1, 2}));
    // A line longer than 65,536 characters, which a line buffer of that size or a 16-bit length
    // would cut short.
    const std::string mine = "[MYTOOL]\r\nLONG=" + std::string(70000, 'q') + "\r\n";
    TTempDir::WriteAll(dir.File("long.ini"), mine);
    const auto r = Cli({"convert", dir.File("r.bin"), dir.File("x.bin"), "--ini", dir.File("long.ini")});
    EXPECT_EQ(r.Code, 0) << r.Err;
    const std::string ini = TTempDir::ReadAll(dir.File("long.ini"));
    // The old content has to remain as an exact prefix, and the description is then searched for
    // behind it. Checked as a plain condition, a failure does not print the 70,000 characters.
    EXPECT_TRUE(ini.compare(0, mine.size(), mine) == 0);
    EXPECT_NE(ini.find("[BASE]\r\nFORMAT=1\r\n", mine.size()), std::string::npos);

    // A binary file named as the description is refused and stays as it was.
    const std::string binary("\x7F"
                             "ELF\0\0",
                             6);
    // The literal above is split because the hex escape would otherwise swallow the E. Its length
    // of 6 is given because it ends in two zero bytes, where a C string would stop.
    TTempDir::WriteAll(dir.File("bin.ini"), binary);
    const auto refused = Cli({"convert", dir.File("r.bin"), dir.File("x.bin"), "--ini", dir.File("bin.ini")});
    EXPECT_EQ(refused.Code, 2);
    EXPECT_EQ(refused.Err, "qubrix-cli: " + dir.File("bin.ini") + ": cannot be written\n");
    EXPECT_EQ(TTempDir::ReadAll(dir.File("bin.ini")), binary);
}

TEST(CliFiles, LayoutPrintsGroupsAndChannels) {
    TTempDir dir;
    TChannelModel model;
    const int g = model.NewGroup("ADDR");
    // The order of joining is the order of the bits. Index 6 joins first and is therefore listed
    // first, as 7, in the place of the least significant bit.
    model.SetChannelGroup(6, g);
    model.SetChannelGroup(2, g);
    // Radix 2 is printed as decimal; SPARE is left as created and shows that a new group is
    // hexadecimal.
    model.SetGroupRadix(g, 2);
    model.NewGroup("SPARE");
    model.SetDescription(0, "CLK");
    model.SetColor(0, 0x0000FF);
    ASSERT_EQ(SaveLayout(model, dir.File("a.aly")).Code, 0);
    auto r = Cli({"layout", dir.File("a.aly")});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("groups: 2\ngroup 1: ADDR (decimal); members, least significant first: 7 3\n"
                         "group 2: SPARE (hexadecimal); members, least significant first: none\nchannels:\n"
                         "  1. CLK (enabled, colour 0x0000FF)\n"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("  7. channel (enabled, colour 0x33B955, group ADDR)\n"), std::string::npos);
    // Channel 32 was never touched here: in a new model it is off and has the default name and
    // colour.
    EXPECT_NE(r.Out.find("  32. channel (disabled, colour 0x33B955)\n"), std::string::npos);

    TTempDir::WriteAll(dir.File("b.aly"), "KORVEF0");
    r = Cli({"layout", dir.File("b.aly")});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, "qubrix-cli: " + dir.File("b.aly") + ": not a valid Qubrix layout file\n");
}

// A save that fails names the file and the system's reason after the fixed text, and makes no folder.
TEST(CliFiles, SaveFailuresGiveTheReason) {
    TTempDir dir;
    // Lets a child without the parent's rights create files here, so that the locked folder is the
    // one obstacle in its case.
    chmod(dir.Path().c_str(), 0777);
    const std::string rec = dir.File("rec.bin");
    // 100 words are 400 bytes, well past the 64-byte limit that one case sets.
    TTempDir::WriteAll(rec, Words(std::vector<uint32_t>(100, 5)));
    std::filesystem::create_directory(dir.File("folder.alg"));
    std::filesystem::create_directory(dir.File("locked"));
    chmod(dir.File("locked").c_str(), 0555);
    // A full device: a node of our own, or behind a link the real one, which a fault could only unlink.
    const std::string full = dir.File("full.bin");
    // On Linux, device 1, 7 is the one behind /dev/full, where writes fail for lack of space.
    // Making a node takes rights that a normal user does not have, so such a user gets the link.
    // Root that is refused the node gets neither, and the loop then passes over this case.
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 && geteuid() != 0)
        std::filesystem::create_symlink("/dev/full", full);
    const auto written = [](const std::string& path, const char* reason) {
        return "qubrix-cli: " + path + ": cannot be written: " + reason + "\n";
    };
    struct TCase {
        std::vector<std::string> Args;
        std::string Err;
        // Set for the locked folder, because root is not held back by a folder's mode bits.
        bool Unprivileged = false;
        // The largest file the child may write, in bytes; without a value there is no limit.
        rlim_t SizeLimit = RLIM_INFINITY;
    };
    const std::string out = dir.File("out.alg");
    const std::vector<TCase> cases = {
        {{"convert", rec, dir.File("missing/x.alg")},
         written(dir.File("missing/x.alg"), "No such file or directory")},
        {{"convert", rec, dir.File("folder.alg")}, written(dir.File("folder.alg"), "Is a directory")},
        {{"convert", rec, full}, written(full, "No space left on device")},
        {{"convert", rec, dir.File("locked/x.vcd")},
         written(dir.File("locked/x.vcd"), "Permission denied"),
         true},
        {{"convert", rec, out}, written(out, "File too large"), false, 64},
        {{"convert", rec, dir.File("o.bin"), "--ini", dir.File("newdir/sub/x.ini")},
         written(dir.File("newdir/sub/x.ini"), "No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[2]);
        if (c.Args[2] == full && !std::filesystem::exists(full)) continue; // root without device nodes
        // The run takes place in a child because the size limit, the signal setting and the
        // dropped rights would otherwise stay with the test process and spoil the tests after it.
        const auto r = TChildRun::Run(
            [&](const auto& say) {
                const rlimit limit{c.SizeLimit, c.SizeLimit};
                if (c.SizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
                // Writing past the size limit raises SIGXFSZ, which by default kills the process.
                // With the default put back, the tool has to deal with the signal itself to get as
                // far as "File too large"; a kill would show up in the Exited check.
                std::signal(SIGXFSZ, SIG_DFL);
                const auto run = Cli(c.Args);
                // Hands the error text to the parent, which compares it; the exit code goes back
                // as the return value.
                say(run.Err);
                return run.Code;
            },
            c.Unprivileged);
        EXPECT_TRUE(r.Exited) << "signal " << r.Signal;
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Text, c.Err);
    }
    // The failed saves may not create the missing folders on the way, nor leave a partly written
    // file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("newdir")));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("locked")));
}

// A file that cannot be read gives the same fixed text in every command, then the system's reason.
TEST(CliFiles, LoadFailuresGiveTheReason) {
    TTempDir dir;
    const std::string alg = dir.File("missing.alg"), aly = dir.File("missing.aly");
    const std::string rec = dir.File("rec.bin");
    // Present for the last case, so that the layout is the one file missing there.
    TTempDir::WriteAll(rec, Words({1, 2}));
    const std::string missing = ": cannot be opened: No such file or directory\n";
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"info", alg}, "qubrix-cli: " + alg + missing},
        {{"info", dir.File("missing.bin")}, "qubrix-cli: " + dir.File("missing.bin") + missing},
        {{"info", dir.File("missing.vcd")}, "qubrix-cli: " + dir.File("missing.vcd") + missing},
        {{"convert", alg, dir.File("o.vcd")}, "qubrix-cli: " + alg + missing},
        {{"decode", "i2c", alg}, "qubrix-cli: " + alg + missing},
        {{"layout", aly}, "qubrix-cli: " + aly + missing},
        {{"convert", rec, dir.File("o.vcd"), "--layout", aly}, "qubrix-cli: " + aly + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        const auto r = Cli(c.Args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, c.Err);
    }
}

} // namespace

namespace {

TEST(CliFiles, ARecordAndItsDescriptionAreWrittenBothOrNeither) {
    TTempDir dir;
    const std::string in = dir.File("in.bin");
    TTempDir::WriteAll(in, Words({1, 2, 3}));
    const std::string old = dir.File("old.bin");
    TTempDir::WriteAll(old, "previous");
    // Sorted, because a directory is read in no fixed order. Names that start with a dot are
    // listed too, so a temporary file left behind would show in the comparison.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.File("")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The description cannot be written: the record keeps its previous file, a new one is not left.
    for (const std::string& target : {old, dir.File("new.bin")}) {
        SCOPED_TRACE(target);
        // The record itself could be written; it is the description that fails, as its folder does
        // not exist.
        const auto r = Cli({"convert", in, target, "--ini", dir.File("missing/x.ini")});
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, "qubrix-cli: " + dir.File("missing/x.ini") +
                             ": cannot be written: No such file or directory\n");
        EXPECT_EQ(TTempDir::ReadAll(old), "previous");
        // In the second round this also shows that new.bin was not left behind, nor a temporary
        // file in either round.
        EXPECT_EQ(entries(), (std::vector<std::string>{"in.bin", "old.bin"}));
    }
    // The same target with a description that can be written goes through: old.bin is replaced and
    // x.ini is added.
    const auto r = Cli({"convert", in, old, "--ini", dir.File("x.ini")});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(TTempDir::ReadAll(old), Words({1, 2, 3}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.bin", "old.bin", "x.ini"}));
}

TEST(CliFiles, ADumpToStandardOutputLeavesTheStatusToTheErrorStream) {
    TTempDir dir;
    const std::string in = dir.File("in.bin");
    TTempDir::WriteAll(in, Words({0, 1, 1, 0}));
    const std::string file = dir.File("f.vcd");
    ASSERT_EQ(Cli({"convert", in, file}).Code, 0);
    const auto r = Cli({"convert", in, "-"});
    EXPECT_EQ(r.Code, 0);
    // The same dump as the file, but for the date.
    const auto body = [](const std::string& s) { return s.substr(s.find("$timescale")); };
    EXPECT_EQ(body(r.Out), body(TTempDir::ReadAll(file)));
    // Without a rate option a raw record is taken at 100 MHz. The output stream belongs to the
    // dump here, so the status line has to go to the error stream or it would end up inside the
    // dump.
    EXPECT_EQ(r.Err, "wrote -: 4 items, 100.0000MHz, trigger at 0\n");
    // A description goes with raw words, so it is refused together with a dump, here as for a
    // named file.
    EXPECT_EQ(Cli({"convert", in, "-", "--ini", dir.File("x.ini")}).Code, 1);
}

} // namespace

namespace {

TEST(CliFiles, EveryCommandNamesAnUnknownOptionAlike) {
    // The files named here are not created, and convert even lacks its target, yet the report is
    // about the option. Options are therefore checked before operands are counted or files opened.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", "x.vcd", "--frob"},
                                                 {"convert", "x.vcd", "--frob"},
                                                 {"layout", "x.aly", "--frob"},
                                                 {"capture", "--frob"}}) {
        SCOPED_TRACE(args[0]);
        const auto r = Cli(args);
        EXPECT_EQ(r.Code, 1);
        // Only the first line is compared; what may follow it is left to the command.
        EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "qubrix-cli: unknown option --frob");
    }
}

TEST(CliFiles, DownsampleKeepsEveryNthStepOfADump) {
    TTempDir dir;
    const std::string in = dir.File("in.vcd");
    // The level changes at each microsecond from 0 to 5 and #6 closes the dump, which makes 6
    // samples at 1 MHz. A factor of 2 leaves 3 samples at 500 KHz; a factor of 3 gives 333.3333
    // KHz.
    TTempDir::WriteAll(in, "$timescale 1 us $end $var wire 1 a x $end $enddefinitions $end "
                           "#0 0a #1 1a #2 0a #3 1a #4 0a #5 1a #6");
    auto r = Cli({"convert", in, dir.File("out.bin"), "--downsample", "2"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "wrote " + dir.File("out.bin") + ": 3 items, 500.0000KHz, trigger at 0\n");
    r = Cli({"info", in, "--downsample", "3"});
    EXPECT_NE(r.Out.find("sample rate: 333.3333KHz\n"), std::string::npos) << r.Out;
    // Refused are a factor of 0, a factor that is no number, and raw words as input. The last case
    // uses out.bin, which the conversion above has written, so it is the option that is refused
    // and not a missing file.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"convert", in, dir.File("o.bin"), "--downsample", "0"},
          {"convert", dir.File("o.bin"), dir.File("o.vcd"), "--downsample", "2"},
          {"info", in, "--downsample", "x"},
          {"decode", "freq", in, "--downsample", "0"},
          {"decode", "freq", dir.File("out.bin"), "--downsample", "2"}})
        EXPECT_EQ(Cli(bad).Code, 1) << bad[0];
}

TEST(CliFiles, DecodeTakesADumpDownsampled) {
    TTempDir dir;
    // Channel 1 a wave of 4 us; channel 2 changes at 1 us, so the grid is 1 us.
    const std::string in = dir.File("in.vcd");
    // Channel 1 alone changes every 2 us and would be sampled at that step; the change of channel
    // 2 at #1 forces the finer one.
    TTempDir::WriteAll(in,
                       "$timescale 1 us $end $var wire 1 a x $end $var wire 1 b y $end $enddefinitions $end "
                       "#0 0a 0b #1 1b #2 1a #4 0a #6 1a #8 0a #10 1a #12");
    auto r = Cli({"decode", "freq", in, "--channel", "1"});
    EXPECT_NE(r.Out.find("2 (2.00us) first edge\n"), std::string::npos) << r.Out + r.Err;
    r = Cli({"decode", "freq", in, "--channel", "1", "--downsample", "2"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // Taking every second sample halves the index of the edge from 2 to 1, while its time stays at
    // 2.00 us. The period of 4 us, and with it the 250 KHz, is unchanged.
    EXPECT_NE(r.Out.find("1 (2.00us) first edge\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Frequency: 250.000000KHz"), std::string::npos) << r.Out;
}

} // namespace

namespace {

TEST(CliFiles, ASigrokDumpOfAUartDecodesAsTheCapture) {
    // sigrok-cli's dump of a 1 MHz capture of "Hello" at 9600 baud: changes 104 or 105 us apart.
    const std::string dump = std::string(QUBRIX_FILES_REGRESSIONS) + "/vcd/sigrok-uart.vcd";
    // A byte is ten bits, or 1041.67 samples at 1 MHz and 9600 baud, so the bytes below are 1041
    // or 1042 samples apart. Rounding a bit to 104 samples first would make that 1040 and drift
    // from byte to byte.
    const auto r = Cli({"decode", "rs232", dump, "--channel", "1"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Each bit is sampled in its middle counted from the start edge.
    EXPECT_EQ(r.Out, "0 (0.00s) start of decoding\n"
                     "1302 (1.30ms) 0x48   H\n"
                     "2344 (2.34ms) 0x65   e\n"
                     "3385 (3.39ms) 0x6C   l\n"
                     "4427 (4.43ms) 0x6C   l\n"
                     "5469 (5.47ms) 0x6F   o\n"
                     "5832 (5.83ms) end of decoding\n");
    // Positions count from 0, so 5833 items end at 5832, the position of the last line above.
    EXPECT_NE(Cli({"info", dump}).Out.find("items: 5833\n"), std::string::npos);
}

} // namespace

namespace {

TEST(CliFiles, ADumpWithStepsOverASecondHasItsRateAndFiniteTimes) {
    TTempDir dir;
    const std::string slow = dir.File("slow.vcd");
    // The changes are 2 s apart, so the step is 2 s and the rate 0.5 Hz. That gives five samples,
    // at 0 to 8 s, and #10 marks the end.
    TTempDir::WriteAll(slow, "$timescale 1 s $end $var wire 1 a x $end $enddefinitions $end "
                             "#0 1a #2 0a #4 1a #6 0a #8 1a #10");
    EXPECT_NE(Cli({"info", slow}).Out.find("sample rate: 500.0000mHz\n"), std::string::npos);
    auto r = Cli({"decode", "freq", slow, "--channel", "1"});
    EXPECT_EQ(r.Code, 0);
    // The line starts high, so the first edge is the fall at sample 1.
    EXPECT_NE(r.Out.find("1 (2.00s) first edge\n"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("nan"), std::string::npos);
    EXPECT_EQ(r.Out.find("inf"), std::string::npos);
    // A rate given in place of the dump's: every decoder's times finite, as text and as CSV.
    for (const TDecoderInfo& d : Decoders())
        for (const char* rate : {"1", "1000", "10000000000"})
            for (const char* format : {"text", "csv"}) {
                // The rates 1 and 10000000000 are the two ends of the accepted range. The decoders
                // get no channel settings and little to find in five samples, and must still print
                // something and exit with 0.
                r = Cli({"decode", d.CliName, slow, "--rate", rate, "--format", format});
                SCOPED_TRACE(std::string(d.CliName) + " " + rate + " " + format);
                EXPECT_EQ(r.Code, 0) << r.Err;
                EXPECT_GT(r.Out.size(), 0u);
                // This is a plain search for the letters, so a decoder text with a word such as
                // "info" in it would fail here as well.
                for (const char* bad : {"nan", "inf", "NaN", "Inf"})
                    EXPECT_EQ(r.Out.find(bad), std::string::npos) << r.Out;
            }
    // A trigger past the end is the last sample, as convert clamps it.
    r = Cli({"decode", "freq", slow, "--channel", "1", "--trigger", "999"});
    // The last sample is number 4, so the edge at sample 1 lies 3 samples before it, which is 6 s
    // at 2 s a sample.
    EXPECT_NE(r.Out.find("-3 (-6.00s) first edge\n"), std::string::npos) << r.Out;
    // A rate out of the device's range names the range.
    r = Cli({"decode", "freq", slow, "--rate", "0"});
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')),
              "qubrix-cli: --rate takes 1 to 10000000000 samples per second");
    TTempDir::WriteAll(dir.File("r.bin"), Words({1}));
    r = Cli({"convert", dir.File("r.bin"), dir.File("o.alg"), "--rate", "2e10"});
    // convert words the same range in its own way and quotes the rate as it was typed.
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')),
              "qubrix-cli: invalid sample rate '2e10' (1 to 10000000000 Hz)");
}

} // namespace

namespace {

TEST(CliFiles, ARefusedLayoutSaysWhichCheckFailed) {
    TTempDir dir;
    // One group of channels 1 and 2, whose member texts ("1. ...", "2. ...") are then changed.
    TChannelModel model;
    const int g = model.NewGroup("G");
    model.SetChannelGroup(0, g);
    model.SetChannelGroup(1, g);
    const std::string good = LayoutBytes(model);
    // Finds the number and dot that begin the text of member k + 1. The search starts 275 bytes
    // into the file, so that a chance match before that point is not taken for a member.
    const auto member = [&](int k) { return good.find(std::to_string(k + 1) + ".", 7 + 4 + 256 + 8); };
    // Stops the test if a text is not found, because the edits below would otherwise use the "not
    // found" value as an index.
    ASSERT_NE(member(0), std::string::npos);
    ASSERT_NE(member(1), std::string::npos);
    struct TCase {
        std::string Bytes;
        std::string Reason;
    };
    // Both edits keep the length of the file, so nothing behind them moves and the member number
    // is the one thing wrong: "2." becomes "1." in one copy and "99" in the other.
    std::string twice = good, past = good;
    twice[member(1)] = '1';
    past.replace(member(1), 2, "99");
    for (const TCase& c :
         {TCase{twice, "group 1: channel 1 twice"}, TCase{past, "group 1: a member past channel 32"},
          TCase{good.substr(0, good.size() - 3), "the file ends early"}}) {
        SCOPED_TRACE(c.Reason);
        TTempDir::WriteAll(dir.File("l.aly"), c.Bytes);
        const auto r = Cli({"layout", dir.File("l.aly")});
        EXPECT_EQ(r.Code, 2);
        // The fixed text comes first and the reason is added after it, so the start of the message
        // stays the same for all three faults.
        EXPECT_EQ(r.Err, "qubrix-cli: " + dir.File("l.aly") +
                             ": not a valid Qubrix layout file: " + c.Reason + "\n");
    }
}

} // namespace
