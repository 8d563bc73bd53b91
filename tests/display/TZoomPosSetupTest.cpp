// TZoomPosSetup: the zoom and position dialog's ranges and what OK and Apply do with a value.
#include "display/TZoomPosSetup.h"
#include "core/TRecord.h"

#include "ViewModelFixture.h"

namespace {
class ZoomPosSetupTest : public TViewFixture {
protected:
    static constexpr auto Zoom = TZoomPosSetup::TMode::Zoom;
    static constexpr auto Position = TZoomPosSetup::TMode::Position;
    TZoomPosSetup Setup{View};
};

TEST_F(ZoomPosSetupTest, ZoomAndPositionDialogRanges) {
    Record(2000);
    Rec.SetTriggerPosition(100);
    View.ResetView(0, 100);
    View.SetView(0, 400);
    const TSpinRange z = Setup.Range(Zoom);
    EXPECT_EQ(z.Min, 1);
    EXPECT_EQ(z.Max, 9);
    EXPECT_EQ(z.Value, 3);
    EXPECT_EQ(z.Label, "Range from 1x to 9x");
    Setup.Apply(Zoom, 4);
    EXPECT_EQ(View.Zoom(), 800);
    View.SetZoom(400);
    Setup.OK(Zoom, 4); // OK and Apply zoom alike
    EXPECT_EQ(View.Zoom(), 800);

    View.SetPosition(300);
    const TSpinRange p = Setup.Range(Position);
    EXPECT_EQ(p.Min, -100);
    EXPECT_EQ(p.Max, 1900);
    EXPECT_EQ(p.Value, 200);
    EXPECT_EQ(p.Label, "Range from -100 to 1900");
    Setup.OK(Position, p.Value); // the former left edge becomes the centre
    EXPECT_EQ(View.Position(), 300 - 125);
    Setup.Apply(Position, 400);
    EXPECT_EQ(View.Position(), 500 - 125);

    TRecordBuilder().Hold(0, 3).LoadInto(Store);
    View.ResetView(0, 100);
    EXPECT_EQ(Setup.Range(Zoom).Max, 1);
}
} // namespace
