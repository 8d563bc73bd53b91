// The render command (in process, as its helper runs it): the picture's size, every shown row in its
// colour, the SVG text, the range and the usage errors.
#include "TCliRun.h"
#include "TTempDir.h"
#include "cli/render/uRenderCommand.h"
#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "files/uLayoutFile.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using TRun = TCliRun;

TRun Render(const std::vector<std::string>& args) {
    return RunCapturing(RenderCommand, args);
}

// Colours 0x00BBGGRR of the layout's rows, and the group colour of the renderer's default.
constexpr uint32_t Red = 0x0000FF, Blue = 0xFF0000, Yellow = 0x00FFFF, GroupGreen = 0x33B955;

QColor Rgb(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

class CliRender : public ::testing::Test {
protected:
    CliRender() {
        // Channel 1 a clock, channel 2 always low, channel 3 always high, channels 5 and 6 a counter bus.
        std::string words;
        for (uint32_t i = 0; i < 2000; ++i) {
            const uint32_t w = (i & 1u) | 0x4u | (((i / 50) & 3u) << 4);
            for (int b = 0; b < 4; ++b)
                words += char((w >> (8 * b)) & 0xFF);
        }
        TTempDir::WriteAll(Dir.File("r.bin"), words);
        std::ostringstream out, err;
        EXPECT_EQ(RunCli({"convert", Dir.File("r.bin"), Alg, "--trigger", "500"}, out, err), 0) << err.str();
        TChannelModel model;
        for (int c = 0; c < TChannelModel::ChannelCount; ++c)
            model.SetEnabled(c, c < 3);
        model.SetDescription(0, "clk");
        model.SetDescription(1, "low");
        model.SetDescription(2, "high");
        model.SetColor(0, Red);
        model.SetColor(1, Blue);
        model.SetColor(2, Yellow);
        const int g = model.NewGroup("bus");
        model.SetChannelGroup(4, g);
        model.SetChannelGroup(5, g);
        model.ApplyChannelSetup();
        EXPECT_EQ(SaveLayout(model, Aly).Code, 0);
    }

    TTempDir Dir;
    const std::string Alg = Dir.File("r.alg");
    const std::string Aly = Dir.File("r.aly");
};

// Whether the band of rows [top, bottom] between the columns left and right holds the colour.
bool BandHas(const QImage& image, int left, int right, int top, int bottom, const QColor& colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST_F(CliRender, PngShowsEveryRowInItsColourInNamesAndWaveforms) {
    const std::string png = Dir.File("r.png");
    const TRun r = Render({Alg, "-o", png, "--width", "640", "--layout", Aly});
    ASSERT_EQ(r.Code, 0) << r.Err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(r.Out,
              "wrote " + png + ": 640x" + std::to_string(image.height()) + " pixels, samples 0 to 1999\n");
    EXPECT_EQ(image.width(), 640);
    // Group first, then the channels; every row at the full pitch, the scale in the row below them.
    const uint32_t colours[] = {GroupGreen, Red, Blue, Yellow};
    const int rows = 4;
    const int pitch = (image.height() - 10) / (rows + 1);
    ASSERT_GE(pitch, 10);
    for (int k = 0; k < rows; ++k) {
        SCOPED_TRACE(k);
        const int top = 3 + k * pitch, bottom = 3 + k * pitch + pitch * 8 / 10;
        // Waveforms at the right, names at the left.
        EXPECT_TRUE(BandHas(image, 400, 630, top, bottom, Rgb(colours[k])));
        EXPECT_TRUE(BandHas(image, 0, 60, k * pitch, (k + 1) * pitch - 1, Rgb(colours[k])));
    }
    // Below the last row only the scale: no trace colour.
    for (const uint32_t c : colours)
        EXPECT_FALSE(BandHas(image, 400, 630, 3 + rows * pitch + 2, image.height() - 1, Rgb(c)));
}

TEST_F(CliRender, SvgParsesAndHoldsTheTexts) {
    const std::string svg = Dir.File("r.svg");
    const TRun r = Render({Alg, "-o", svg, "--layout", Aly, "--from", "100", "--to", "300"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find(": 1200x"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("samples 100 to 300\n"), std::string::npos) << r.Out;
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::set<std::string> texts;
    QString viewBox;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg"))
            viewBox = xml.attributes().value("viewBox").toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("text"))
            texts.insert(xml.readElementText().trimmed().toStdString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(viewBox.startsWith("0 0 1200 ")) << viewBox.toStdString();
    for (const char* t : {"bus", "1. clk", "2. low", "3. high"})
        EXPECT_EQ(texts.count(t), 1u) << t;
    // The scale counts from the trigger at sample 500, in time at 100 MHz.
    EXPECT_EQ(texts.count("-4 000 ns"), 1u) << "no label at sample 100";
}

// The application font and the face "Arial" stands for, changed while this lives.
struct TOtherFonts {
    TOtherFonts() {
        QFont::insertSubstitution("Arial", QFontInfo(QFont("Serif")).family());
        QFont wide("Monospace");
        wide.setPixelSize(QFontInfo(Saved).pixelSize() + 7);
        QGuiApplication::setFont(wide);
    }
    ~TOtherFonts() {
        QFont::removeSubstitutions("Arial");
        QGuiApplication::setFont(Saved);
    }
    TOtherFonts(const TOtherFonts&) = delete;
    TOtherFonts& operator=(const TOtherFonts&) = delete;
    const QFont Saved = QGuiApplication::font();
};

// What the render says after "pixels, ".
std::string Range(const TRun& r) {
    const size_t at = r.Out.find("pixels, ");
    return at == std::string::npos ? r.Out + r.Err : r.Out.substr(at + 8);
}

TEST_F(CliRender, SamplesShownFollowFromWidthAndZoomWhateverTheFonts) {
    const std::string png = Dir.File("r.png");
    ASSERT_EQ(Render({Alg, "-o", png}).Code, 0); // the drawing's application is there from now on
    // The whole record, or exactly the range asked for.
    const struct {
        std::vector<std::string> Range;
        std::string Said;
    } views[] = {{{}, "samples 0 to 1999\n"},
                 {{"--from", "100", "--to", "300"}, "samples 100 to 300\n"},
                 {{"--from", "100", "--to", "1999"}, "samples 100 to 1999\n"},
                 {{"--from", "1", "--to", "1733"}, "samples 1 to 1733\n"},
                 {{"--from", "1995", "--to", "1999"}, "samples 1995 to 1999\n"}};
    for (const int width : {400, 517, 640, 733, 901, 1200, 1571})
        for (const auto& v : views) {
            std::vector<std::string> args = {Alg,        "-o", png, "--width", std::to_string(width),
                                             "--layout", Aly};
            args.insert(args.end(), v.Range.begin(), v.Range.end());
            const TRun usual = Render(args);
            EXPECT_EQ(Range(usual), v.Said) << width;
            TOtherFonts other;
            const TRun otherFonts = Render(args);
            EXPECT_EQ(Range(otherFonts), v.Said) << width << " in other fonts";
        }
}

TEST_F(CliRender, UsageAndFileErrors) {
    const struct {
        std::vector<std::string> Args;
        int Code;
        std::string Message;
    } cases[] = {
        {{Alg}, 1, "render needs -o OUT.png or -o OUT.svg"},
        {{Alg, "-o", Dir.File("x.jpg")}, 1, "the output must be a .png or .svg file"},
        {{Dir.File("x.vcd"), "-o", Dir.File("x.png")}, 1, "the input must be a .alg, .bin, .sr or .qbs file"},
        {{Alg, "-o", Dir.File("x.png"), "--from", "5"}, 1, "--from and --to go together"},
        {{Alg, "-o", Dir.File("x.png"), "--from", "5", "--to", "5"}, 1, "--to must lie after --from"},
        {{Alg, "-o", Dir.File("x.png"), "--from", "5", "--to", "2000"},
         1,
         "--to lies beyond the record's last sample 1999"},
        {{Alg, "-o", Dir.File("x.png"), "--width", "99"}, 1, "invalid width '99' (100 to 16384)"},
        {{Alg, "-o", Dir.File("x.png"), "--width", "150", "--layout", Aly},
         1,
         "--width 150 leaves no room for the waveforms"},
        {{Dir.File("none.alg"), "-o", Dir.File("x.png")}, 2, Dir.File("none.alg") + ": cannot be opened"},
        {{Alg, "-o", Dir.File("no/x.png")}, 2, Dir.File("no/x.png") + ": cannot be written: No such file"},
    };
    for (const auto& c : cases) {
        const TRun r = Render(c.Args);
        EXPECT_EQ(r.Code, c.Code) << c.Message;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

} // namespace
