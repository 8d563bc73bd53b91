// Tests of the marker list: order, default names, editing, stepping, and a new record without markers.
#include "core/TMarkerList.h"
#include "core/TRecord.h"

#include <gtest/gtest.h>

TEST(MarkerList, KeptInOrderWithDefaultNamesAndSteppedThrough) {
    TMarkerList m;
    EXPECT_EQ(m.Add(500), 0);
    EXPECT_EQ(m.Add(100, "start"), 0);
    EXPECT_EQ(m.Add(500), 2); // after the marker already there
    EXPECT_EQ(m.Add(300), 1);
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m[0].Name, "start");
    EXPECT_EQ(m[1].Name, "M3");
    EXPECT_EQ(m[2].Name, "M1");
    EXPECT_EQ(m[3].Name, "M2");

    struct Case {
        int64_t From;
        bool Forward;
        int Index;
    } steps[] = {{0, true, 0},    {100, true, 1},  {300, true, 2},   {500, true, -1},
                 {501, false, 3}, {500, false, 1}, {100, false, -1}, {99, false, -1}};
    for (const auto& s : steps)
        EXPECT_EQ(m.Next(s.From, s.Forward), s.Index) << s.From << " " << s.Forward;

    m.Rename(1, "ack");
    m.SetNote(1, "the second byte");
    EXPECT_EQ(m[1].Name, "ack");
    EXPECT_EQ(m[1].Note, "the second byte");
    m.Remove(0);
    m.Remove(7); // no such marker: nothing changes
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m[0].Name, "ack");
}

TEST(MarkerList, ANewRecordStartsWithoutMarkers) {
    TRecord record;
    record.Markers().Add(10);
    record.Replaced(TRecordChange::Opened);
    EXPECT_EQ(record.Markers().Count(), 0);
    EXPECT_EQ(record.Markers()[record.Markers().Add(5)].Name, "M1");
}

// Every change is told once; a change that is none (a wrong index, clearing an empty list) is not.
TEST(MarkerList, ListenersHearEveryChangeAndANewRecord) {
    struct Counter : TMarkerListener {
        int Told = 0;
        void MarkersChanged() override { ++Told; }
    } counter;
    TRecord record;
    TMarkerList& m = record.Markers();
    m.AddListener(&counter);
    m.AddListener(&counter); // once only
    m.Add(10);
    m.Rename(0, "a");
    m.SetNote(0, "b");
    m.Rename(3, "x");
    m.Remove(3);
    EXPECT_EQ(counter.Told, 3);
    record.Replaced(TRecordChange::Captured);
    EXPECT_EQ(counter.Told, 4);
    m.Clear();
    EXPECT_EQ(counter.Told, 4);
    TMarkerList other;
    other.Add(7, "kept");
    m = other;
    EXPECT_EQ(counter.Told, 5);
    EXPECT_EQ(m[0].Name, "kept");
    m.RemoveListener(&counter);
    m.Remove(0);
    EXPECT_EQ(counter.Told, 5);
}
