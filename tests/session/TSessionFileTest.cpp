// The session file: everything it keeps read back as written, scripts' text, and each refusal.
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "TZipBuilder.h"
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "session/uSessionFile.h"
#include "session/uSessionText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace {

// Writes session files, reads them back and checks what is kept, left out or refused. A session is
// a zip archive with a text part, a record part and an optional layout part; ReadSession() unpacks
// it into a TSessionRead, and ApplySessionRecord() moves the record and markers from there into a
// TRecord. Damage to the text or record part refuses the file with a reason, while a bad decoding,
// marker or layout costs a warning and the rest is restored. The fixture supplies a temporary
// folder, a record, and helpers that build parts without SaveSession().
class SessionFile : public ::testing::Test {
protected:
    void Record(const std::vector<uint32_t>& words, bool runLength = false) {
        std::copy(words.begin(), words.end(), Rec.Store().Items());
        // Load() is given just the count and the mode, so the words have to be in the store before
        // it is called.
        Rec.Store().Load(static_cast<int32_t>(words.size()), runLength);
    }
    [[nodiscard]] std::vector<uint32_t> Words(const TRecord& r) const {
        return {r.Store().Items(), r.Store().Items() + r.Store().ItemCount()};
    }
    // A session of the given text and record bytes, as a script writes one.
    std::string Script(const std::string& text, const std::string& alg, const std::string& name = "s.qbs") {
        const std::string path = Dir.File(name);
        WriteZip(path, {{SessionTextPart, text}, {SessionRecordPart, alg}});
        return path;
    }
    // The record bytes of a data file of these words.
    std::string Alg(const std::vector<uint32_t>& words) {
        TRecord r;
        std::copy(words.begin(), words.end(), r.Store().Items());
        r.Store().Load(static_cast<int32_t>(words.size()), false);
        const auto h = DataFileHeaderBytes(r);
        std::string s(h.begin(), h.end());
        // Writes each word with its lowest byte first, whatever the byte order of the machine:
        // 0x12345678 becomes 78 56 34 12.
        for (const uint32_t w : words)
            for (int b = 0; b < 4; ++b)
                s += static_cast<char>(w >> (8 * b));
        return s;
    }
    // The decodings and warnings of a text with [session] version=1 before it.
    std::vector<std::string> ParseWarnings(const std::string& text, TSession& s) {
        std::vector<std::string> warnings;
        // The prefix makes the text a valid session, so what is wrong in the caller's sections has
        // to come out as warnings and not as a refusal.
        EXPECT_EQ(ParseSessionText("[session]\nversion=1\n" + text, s, warnings), "");
        return warnings;
    }

    TTempDir Dir;
    TRecord Rec;
};

TSession FullSession() {
    TSession s;
    TDecSetup i2c;
    i2c.Kind = TDecKind::I2C;
    i2c.Values = Decoder(TDecKind::I2C).Defaults();
    // Channels count from 0 in the values; the session text counts them from 1.
    i2c.Values.Channels = {4, 9};
    i2c.Values.Inverted = {false, true};
    i2c.Context.FullRange = false;
    i2c.Context.Cursor1 = 10;
    i2c.Context.Cursor2 = 900;
    TDecSetup rs232;
    rs232.Kind = TDecKind::RS232;
    rs232.Values = Decoder(TDecKind::RS232).Defaults();
    rs232.Values.Channels = {31};
    rs232.Values.Texts[0] = "115200";
    rs232.Values.Options[1] = 2; // even
    rs232.Values.Options[3] = 2; // 7 data bits
    TDecSetup pwm;
    pwm.Kind = TDecKind::PWM;
    pwm.Values = Decoder(TDecKind::PWM).Defaults();
    pwm.Values.Options[0] = 77;
    pwm.Values.Options[1] = 12;
    s.Decoders = {i2c, rs232, pwm};
    // Values that a key=value text could easily spoil: a line break, an equals sign and a
    // backslash in a note, blanks at both ends of a name, and a note that looks like a section.
    // Two markers share sample 70, so they must be neither merged nor swapped.
    s.Markers = {{5, "start", "first line\nsecond = line \\ end"}, {70, " padded ", ""}, {70, "M2", "[x]"}};
    // The zoom has more digits than a short decimal output would keep, and the test compares it
    // for exact equality.
    s.View = {123, 0.1234567890123, 40, 60, false, true};
    s.Find = TFindFields{true, "Rising edge", "3. clk", "=x", "5us", "", true};
    return s;
}

void ExpectSameSetup(const TDecSetup& a, const TDecSetup& b) {
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Values.Channels, b.Values.Channels);
    EXPECT_EQ(a.Values.Inverted, b.Values.Inverted);
    EXPECT_EQ(a.Values.Options, b.Values.Options);
    EXPECT_EQ(a.Values.Texts, b.Values.Texts);
    EXPECT_EQ(a.Context.FullRange, b.Context.FullRange);
    EXPECT_EQ(a.Context.Cursor1, b.Context.Cursor1);
    EXPECT_EQ(a.Context.Cursor2, b.Context.Cursor2);
}

TEST_F(SessionFile, EverythingReadsBackAsWritten) {
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Words;
        bool RunLength;
    };
    std::vector<uint32_t> full(TDataHold::Capacity);
    // The factor is odd, so modulo 2^32 different indices give different words: 0, 2654435761,
    // 1013904226 and so on. A word lost or moved anywhere in the full record therefore shows.
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<uint32_t>(i * 2654435761u);
    const TCase cases[] = {{"plain", {1, 2, 0xFFFFFFFF, 0x80000000}, false},
                           {"run-length", {0x00050001, 0xFFFF0002}, true},
                           {"empty", {}, false},
                           {"full", full, false}};
    TChannelModel model;
    model.SetDescription(2, "clk");
    // The byte E4 followed by a plain letter is not valid UTF-8; the name must come back as the
    // same bytes.
    model.SetDescription(7, "d\xE4ta");
    model.SetEnabled(5, false);
    const TSession written = FullSession();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Record(c.Words, c.RunLength);
        Rec.SetSampleRate(12.5e6);
        // An empty record has no sample 1 to trigger on, so its trigger stays at 0.
        Rec.SetTriggerPosition(c.Words.empty() ? 0 : 1);
        Rec.Trigger().EnableMask = 0x00F0000F;
        Rec.Trigger().SizeCode = 3;
        ASSERT_TRUE(SaveSession(Dir.File("s.qbs"), Rec, &model, written).Ok());

        TSessionRead read;
        ASSERT_TRUE(ReadSession(Dir.File("s.qbs"), read).Ok());
        EXPECT_TRUE(read.Warnings.empty());
        // A new record, so that nothing can match just because it was left over from Rec.
        TRecord back;
        std::vector<std::string> warnings;
        ApplySessionRecord(read, back, warnings);
        EXPECT_TRUE(warnings.empty());
        EXPECT_TRUE(Words(back) == c.Words);
        EXPECT_EQ(back.Store().RunLengthMode(), c.RunLength);
        EXPECT_EQ(back.SampleRate(), 12.5e6);
        EXPECT_EQ(back.TriggerPosition(), Rec.TriggerPosition());
        EXPECT_EQ(back.Trigger().EnableMask, 0x00F0000Fu);
        EXPECT_EQ(back.Trigger().SizeCode, 3);

        const TSession& s = read.Session;
        ASSERT_TRUE(s.Layout.has_value());
        TChannelModel restored;
        ApplyLayout(restored, *s.Layout);
        EXPECT_EQ(restored.NameColumnRows(), model.NameColumnRows());
        ASSERT_EQ(s.Decoders.size(), written.Decoders.size());
        for (std::size_t i = 0; i < s.Decoders.size(); ++i)
            ExpectSameSetup(s.Decoders[i], written.Decoders[i]);
        // Markers are checked in the record, where ApplySessionRecord() has put them; decoders,
        // view and find fields are checked in the session that was read.
        ASSERT_EQ(back.Markers().Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TMarker& m = back.Markers()[i];
            const TMarker& w = written.Markers[std::size_t(i)];
            EXPECT_EQ(m.Position, w.Position);
            EXPECT_EQ(m.Name, w.Name);
            EXPECT_EQ(m.Note, w.Note);
        }
        EXPECT_EQ(s.View.Position, 123);
        EXPECT_EQ(s.View.Zoom, written.View.Zoom);
        EXPECT_EQ(s.View.Cursor1, 40);
        EXPECT_EQ(s.View.Cursor2, 60);
        EXPECT_FALSE(s.View.TextView);
        EXPECT_TRUE(s.View.Results);
        ASSERT_TRUE(s.Find.has_value());
        EXPECT_TRUE(s.Find->Open);
        EXPECT_EQ(s.Find->What, "Rising edge");
        EXPECT_EQ(s.Find->Row, "3. clk");
        EXPECT_EQ(s.Find->Value, "=x");
        EXPECT_EQ(s.Find->Min, "5us");
        EXPECT_TRUE(s.Find->Between);
    }
    // The record part is a data file as File > Save writes it.
    Record({7, 8, 9});
    ASSERT_TRUE(SaveSession(Dir.File("s.qbs"), Rec, nullptr, {}).Ok());
    TFileRequest request{.Record = Rec};
    ASSERT_TRUE(SaveDataFile(Dir.File("d.alg"), request).Ok());
    EXPECT_EQ(ZipEntry(Dir.File("s.qbs"), SessionRecordPart), TTempDir::ReadAll(Dir.File("d.alg")));
    EXPECT_EQ(ZipEntry(Dir.File("s.qbs"), SessionLayoutPart), "");
}

TEST_F(SessionFile, AScriptsTextIsRead) {
    // Blanks around keys and values, comments, CRLF, escapes, sections in any order, defaults for what is
    // left out.
    const std::string text =
        "; written by hand\r\n[marker 2]\r\nposition = 9\r\nname= b \r\n\r\n"
        "[decoder 1]\ndecoder = rs232\nCHANNEL = 3\nPARITY=odd\nDATABITS=9\nBURSTDIV=no\n"
        "[session]\nversion=1\n[marker 1]\nposition=2\nnote=a\\nb\\sc\\\\\n"
        "[view]\nzoom=2.5\n# more\n[some later part]\nkey=value\n";
    TSessionRead read;
    ASSERT_TRUE(ReadSession(Script(text, Alg({1, 2, 3})), read).Ok());
    // The section [some later part] is unknown to the reader and is passed over without a warning.
    EXPECT_TRUE(read.Warnings.empty());
    const TSession& s = read.Session;
    EXPECT_FALSE(s.Layout.has_value());
    EXPECT_FALSE(s.Find.has_value());
    EXPECT_EQ(s.View.Zoom, 2.5);
    EXPECT_TRUE(s.View.TextView);
    ASSERT_EQ(s.Decoders.size(), 1u);
    const TDecValues& v = s.Decoders[0].Values;
    // CHANNEL = 3 in the text is channel index 2 in the values.
    EXPECT_EQ(v.Channels, std::vector<int>{2});
    EXPECT_EQ(v.Texts[0], "9600");
    // Choices are held as indices: PARITY=odd is 1 in the second place, and DATABITS=9 is 4 in the
    // fourth, as the choices begin at 5 and 9 - 5 = 4.
    EXPECT_EQ(v.Options, (std::vector<int>{0, 1, 0, 4, 0}));
    EXPECT_TRUE(s.Decoders[0].Context.FullRange);
    // Marker 1 comes first, although the text has [marker 2] before it.
    ASSERT_EQ(s.Markers.size(), 2u);
    // In a note, backslash n stands for a line break, backslash s for a blank and a double
    // backslash for one backslash. Plain blanks around a value are dropped, as the name of the
    // other marker shows.
    EXPECT_EQ(s.Markers[0].Note, "a\nb c\\");
    EXPECT_EQ(s.Markers[1].Name, "b");
    EXPECT_EQ(read.Count, 3);
}

TEST_F(SessionFile, DecodingsThatCannotBeRestoredAreLeftOutWithAReason) {
    // A decoding is dropped whole, even when a single setting is bad. The limits also apply
    // between settings: a THRESHOLD_LO of 55 is refused because it is not below the THRESHOLD_HI
    // of 50.
    const std::pair<const char*, const char*> cases[] = {
        {"decoder=nonesuch", "unknown decoder 'nonesuch'"},
        {"decoder=sigrok:uart", "unknown decoder 'sigrok:uart'"},
        {"CHANNEL_SDA=3", "names no decoder"},
        {"decoder=i2c\nCHANNEL_SDA=33", "CHANNEL_SDA=33 is out of range (1..32)"},
        {"decoder=i2c\nCHANNEL_SDA=x", "CHANNEL_SDA=x is out of range (1..32)"},
        {"decoder=i2c\nINVERT_SCL=maybe", "INVERT_SCL=maybe is not yes or no"},
        {"decoder=i2c\nrange=some", "range=some is not all or cursors"},
        {"decoder=i2c\ncursor1=-4", "cursor1=-4 is no sample number"},
        {"decoder=pwm\nTHRESHOLD_HI=101", "THRESHOLD_HI=101 is out of range (41..100)"},
        {"decoder=pwm\nTHRESHOLD_HI=50\nTHRESHOLD_LO=55", "THRESHOLD_LO must be below THRESHOLD_HI"},
        {"decoder=rs232\nDATABITS=4", "DATABITS=4 is out of range (5..9)"},
        {"decoder=rs232\nPARITY=sometimes", "PARITY=sometimes is none of its choices"},
        {"decoder=rs232\nPROGRAM=/bin/sh", "unknown setting PROGRAM"},
    };
    for (const auto& [keys, reason] : cases) {
        SCOPED_TRACE(keys);
        TSession s;
        // The bad decoding stands between two good ones, which shows that parsing goes on after it
        // and that the warning carries the right section number.
        const auto warnings = ParseWarnings(std::string("[decoder 1]\ndecoder=spi\n[decoder 2]\n") + keys +
                                                "\n[decoder 3]\n"
                                                "decoder=pwm\n",
                                            s);
        ASSERT_EQ(warnings.size(), 1u);
        // Compares the start of the warning, which leaves room for more words after the reason.
        EXPECT_EQ(warnings[0].rfind(std::string("decoder 2: ") + reason, 0), 0u) << warnings[0];
        // The others are restored.
        ASSERT_EQ(s.Decoders.size(), 2u);
        EXPECT_EQ(s.Decoders[0].Kind, TDecKind::SPI);
    }
    TSession s;
    const auto twice = ParseWarnings("[decoder 1]\ndecoder=pwm\n[decoder 2]\ndecoder=pwm\n", s);
    // One decoding of a kind is allowed; the first is kept and the later one is dropped.
    EXPECT_EQ(twice, std::vector<std::string>{"decoder 2: a second PWM decoding"});
    const auto marker = ParseWarnings("[marker 1]\nname=x\n[marker 2]\nposition=4\n", s);
    EXPECT_EQ(marker, std::vector<std::string>{"marker 1: no valid position"});
    EXPECT_EQ(s.Markers.size(), 1u);
}

TEST_F(SessionFile, TextsThatAreNoSessionAreRefused) {
    // Unlike a bad decoder setting, a bad value in [view] or [find] refuses the whole text. The
    // line numbers in the reasons count from 1 over the full text. A number must be used up to its
    // end, so 12x is refused, and nan is no zoom.
    const std::pair<const char*, const char*> cases[] = {
        {"", "no [session] section: not a Qubrix session"},
        {"[session]\n", "[session] has no valid version"},
        {"[session]\nversion=2\n", "version 2 was written by a newer program (this one reads 1)"},
        {"key=1\n[session]\nversion=1\n", "line 1: a key before the first [section]"},
        {"[session]\nversion=1\njunk\n", "line 3: neither a [section] nor a key=value line"},
        {"[session\nversion=1\n", "line 1: a section name lacks its ]"},
        {"[session]\nversion=1\n[view]\n[view]\n", "line 4: [view] twice"},
        {"[session]\nversion=1\n[view]\nzoom=0\n", "line 3: [view] zoom=0 is no zoom"},
        {"[session]\nversion=1\n[view]\nzoom=nan\n", "line 3: [view] zoom=nan is no zoom"},
        {"[session]\nversion=1\n[view]\nposition=12x\n", "line 3: [view] position=12x is no sample number"},
        {"[session]\nversion=1\n[find]\nopen=2\n", "line 3: [find] open=2 is not yes or no"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        TSession s;
        // Put in before parsing, so that a parser that clears or fills the session ahead of a
        // later error is caught.
        s.Markers.push_back({1, "kept", ""});
        std::vector<std::string> warnings;
        EXPECT_EQ(ParseSessionText(text, s, warnings), reason);
        EXPECT_EQ(s.Markers.size(), 1u) << "a refused text changes nothing";
    }
}

TEST_F(SessionFile, DamagedOrHostileFilesAreRefusedAndTheRecordStays) {
    const std::string ini = "[session]\nversion=1\n";
    const std::string alg = Alg({1, 2, 3});
    // 4 MiB of zeros. Added to the 62 bytes of alg, a header of 50 and three words of 4, they make
    // the 4194366 bytes named in the reason below.
    const std::string big(4 << 20, '\0');
    struct TCase {
        const char* Name;
        TZipEntries Entries;
        std::string Reason;
    };
    // Where the reason is just \"record.alg: \", the test fixes which part is blamed and leaves
    // the wording open. The oversized text is 17 MiB of comment characters after the 20 bytes of
    // ini, hence 17825812.
    TCase cases[] = {
        {"no text part", {{SessionRecordPart, alg}}, "no session.ini part: not a Qubrix session"},
        {"no record part", {{SessionTextPart, ini}}, "no record.alg part: not a Qubrix session"},
        {"a record cut short",
         {{SessionTextPart, ini}, {SessionRecordPart, alg.substr(0, alg.size() - 2)}},
         "record.alg: "},
        {"a record of another kind",
         {{SessionTextPart, ini}, {SessionRecordPart, "GIF89a and more bytes"}},
         "record.alg: "},
        {"an empty record part", {{SessionTextPart, ini}, {SessionRecordPart, ""}}, "record.alg: "},
        {"a record part larger than a record",
         {{SessionTextPart, ini}, {SessionRecordPart, alg + big}},
         "record.alg: 4194366 bytes is too large"},
        {"a text part too large",
         {{SessionTextPart, ini + std::string(17 << 20, ';')}, {SessionRecordPart, alg}},
         "session.ini: 17825812 bytes is too large"},
        {"a text that is no session",
         {{SessionTextPart, "[other]\n"}, {SessionRecordPart, alg}},
         "session.ini: no [session] section: not a Qubrix session"},
    };
    // A known record that must still be there after each refused load.
    Record({9});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteZip(Dir.File("bad.qbs"), c.Entries);
        TFileRequest request{.Record = Rec};
        const TFileResult r = LoadSessionRecord(Dir.File("bad.qbs"), request);
        EXPECT_EQ(r.Code, FileBadContent);
        EXPECT_EQ(r.Reason.rfind(c.Reason, 0), 0u) << r.Reason;
        EXPECT_EQ(Words(Rec), std::vector<uint32_t>{9});
    }
    // Headers that lie: a bomb declaring far more than it packs, a part larger than declared, a wrong CRC.
    const std::tuple<const char*, int, int, uint32_t, std::string> patched[] = {
        {"declared far larger", 22, 24, 0xFFFFFF00u, "record.alg: 4294967040 bytes is too large"},
        {"declares more than it packs", 22, 24, 4000000u, "record.alg: declares 4000000 bytes from "},
        {"wrong checksum", 14, 16, 0x12345678u, "record.alg: CRC error"},
    };
    // Both ways of packing are tried, since stored and deflated data are unpacked differently but
    // must give the same reasons.
    for (const bool store : {false, true})
        for (const auto& [name, local, central, value, reason] : patched) {
            SCOPED_TRACE(std::string(name) + (store ? ", stored" : ", deflated"));
            WriteZip(Dir.File("bad.qbs"), {{SessionTextPart, ini}, {SessionRecordPart, Alg({0, 0, 0, 0})}},
                     store);
            // The two numbers are offsets in the entry's local and central zip headers: 22 and 24
            // hold the unpacked size, 14 and 16 the CRC. Both headers get the same value, so they
            // agree with each other and the lie shows against the size limit or the data. 4000000
            // is below that limit, so it has to be found by comparison with the packed bytes; the
            // part really unpacks to 50 + 4 * 4 = 66.
            PatchEntry(Dir.File("bad.qbs"), SessionRecordPart, local, central, value);
            TSessionRead read;
            const TFileResult r = ReadSession(Dir.File("bad.qbs"), read);
            EXPECT_EQ(r.Code, FileBadContent);
            EXPECT_EQ(r.Reason.rfind(reason, 0), 0u) << r.Reason;
        }
    // Not a zip, no file, a folder.
    TTempDir::WriteAll(Dir.File("text.qbs"), "[session]\nversion=1\n");
    TSessionRead read;
    EXPECT_EQ(ReadSession(Dir.File("text.qbs"), read).Reason, "not a zip archive: not a Qubrix session");
    EXPECT_EQ(ReadSession(Dir.File("none.qbs"), read).Code, FileCannotOpen);
    // A folder counts as a file that cannot be opened, not as one with bad content.
    EXPECT_EQ(ReadSession(Dir.Path(), read).Code, FileCannotOpen);
    EXPECT_EQ(Words(Rec), std::vector<uint32_t>{9});
}

TEST_F(SessionFile, ADamagedByteOfTheStoredRecordIsFoundWhereverItLies) {
    std::vector<uint32_t> words(300000);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(i * 2654435761u);
    Record(words);
    const std::string path = Dir.File("big.qbs");
    ASSERT_TRUE(SaveSession(path, Rec, nullptr, {}).Ok());
    const std::string good = TTempDir::ReadAll(path);
    // The record part's bytes follow its local header, name and extra field.
    std::size_t header = good.find("PK\3\4");
    // The name follows the 30 fixed bytes of a local header. The loop goes from one header
    // signature to the next until the name is that of the record part.
    while (header != std::string::npos &&
           good.compare(header + 30, std::strlen(SessionRecordPart), SessionRecordPart))
        header = good.find("PK\3\4", header + 1);
    ASSERT_NE(header, std::string::npos);
    const auto field = [&](std::size_t at) {
        // Zip fields have their low byte first. The casts to uint8_t matter where char is signed:
        // a byte of 0x80 or more would otherwise widen to a huge value.
        return std::size_t(uint8_t(good[at])) | std::size_t(uint8_t(good[at + 1])) << 8;
    };
    // Offsets 26 and 28 hold the lengths of the name and of the extra field, which both lie
    // between the fixed header and the data.
    const std::size_t data = header + 30 + field(header + 26) + field(header + 28);
    const std::size_t size = DataHeaderSize + 4 * words.size();
    // Method 0 means stored. The test relies on it: only then does a changed byte in the file
    // change the same byte of the record and nothing else.
    ASSERT_EQ(field(header + 8), 0u) << "the record part is stored";
    // The part is 50 + 4 * 300000 = 1200050 bytes long. The places are its first byte, one within
    // the second word, the middle at 600025, one just past 256 KiB and the last two bytes.
    for (const std::size_t at : {std::size_t(0), std::size_t(DataHeaderSize + 5), size / 2,
                                 std::size_t(256 << 10) + 1, size - 2, size - 1}) {
        SCOPED_TRACE(at);
        std::string bad = good;
        // Flipping one bit is sure to change the byte, whatever it held; writing a fixed value
        // might not.
        bad[data + at] = char(bad[data + at] ^ 0x10);
        TTempDir::WriteAll(path, bad);
        TSessionRead read;
        const TFileResult r = ReadSession(path, read);
        EXPECT_EQ(r.Code, FileBadContent);
        // The reason is the same at offset 0, which lies in the header of the data file: the
        // checksum error is what is reported, not a complaint about the header.
        EXPECT_EQ(r.Reason, "record.alg: CRC error");
    }
    // With the good bytes back the file reads again, so the refusals came from the flipped bits
    // alone.
    TTempDir::WriteAll(path, good);
    TSessionRead read;
    ASSERT_TRUE(ReadSession(path, read).Ok());
    // Must hold before the comparison below, which reads words.size() items from the buffer.
    ASSERT_EQ(read.Count, int32_t(words.size()));
    EXPECT_TRUE(std::equal(words.begin(), words.end(), read.Words.get()));
}

TEST_F(SessionFile, ADamagedLayoutIsLeftOutAndTheRestRestored) {
    WriteZip(Dir.File("l.qbs"), {{SessionTextPart, "[session]\nversion=1\n[marker 1]\nposition=1\n"},
                                 {SessionRecordPart, Alg({4, 5})},
                                 {SessionLayoutPart, "KORVEL\0 cut"}});
    TSessionRead read;
    ASSERT_TRUE(ReadSession(Dir.File("l.qbs"), read).Ok());
    EXPECT_FALSE(read.Session.Layout.has_value());
    // The layout part is optional, so its damage gives one warning, while the text and the record
    // are taken as usual.
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_EQ(read.Warnings[0].rfind("layout.aly: ", 0), 0u);
    EXPECT_NE(read.Warnings[0].find("the channels stay as they are"), std::string::npos);
    EXPECT_EQ(read.Session.Markers.size(), 1u);
    EXPECT_EQ(read.Count, 2);
}

TEST_F(SessionFile, AFailedSaveLeavesTheFileAsItWas) {
    Record({1, 2});
    const std::string path = Dir.File("keep.qbs");
    TTempDir::WriteAll(path, "old");
    EXPECT_EQ(SaveSession(Dir.File("no/such/folder/s.qbs"), Rec, nullptr, {}).Code, FileCannotOpen);
    // Takes away the right to create or rename files in the folder; the old file itself could
    // still be written. That the save fails all the same shows that it does not write into the old
    // file directly.
    chmod(Dir.Path().c_str(), 0500);
    const TFileResult r = SaveSession(path, Rec, nullptr, {});
    // Given back before the checks, as the save further down needs a writable folder.
    chmod(Dir.Path().c_str(), 0700);
    // Permission bits do not stop root, so for root the save can succeed and there is no failure
    // to check.
    if (geteuid() != 0) {
        EXPECT_EQ(r.Code, FileCannotOpen);
        EXPECT_EQ(TTempDir::ReadAll(path), "old");
    }
    EXPECT_TRUE(SaveSession(path, Rec, nullptr, {}).Ok());
    EXPECT_EQ(ZipEntry(path, SessionRecordPart), Alg({1, 2}));
}

} // namespace

namespace {
// Goes through a folder of kept inputs and expects a definite answer for each file. Those ending
// in .qbs must read and give a record with words in it. The others are bare session texts:
// ReadSession() must refuse them, as they are no archives, but ParseSessionText() must accept
// them.
TEST(SessionSeeds, EveryKeptInputReadsOrIsRefusedWithAReason) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUBRIX_SESSION_SEEDS)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++inputs;
        TSessionRead read;
        const TFileResult r = ReadSession(path, read);
        if (entry.path().extension() == ".qbs") {
            // A fatal check: the code below applies what was read, which makes no sense after a
            // refusal.
            ASSERT_TRUE(r.Ok()) << r.Reason;
            TRecord record;
            std::vector<std::string> warnings;
            ApplySessionRecord(read, record, warnings);
            EXPECT_GT(record.Store().ItemCount(), 0);
        } else {
            EXPECT_EQ(r.Code, FileBadContent);
            EXPECT_FALSE(r.Reason.empty());
            TSession s;
            std::vector<std::string> warnings;
            EXPECT_EQ(ParseSessionText(TTempDir::ReadAll(path), s, warnings), "");
        }
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(inputs, 4);
}
} // namespace
