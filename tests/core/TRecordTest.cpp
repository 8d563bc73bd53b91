// TRecord: taking over a capture, the trigger kept inside the record, and one notice per new record.
#include "core/TRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TLog final : TRecordObserver {
    std::vector<TRecordChange> Changes;
    int RowsSeen = -1;
    TRecord* Record = nullptr;
    void RecordReplaced(TRecordChange change) override {
        Changes.push_back(change);
        RowsSeen = Record ? Record->Decodings().Count() : -1;
    }
};

TEST(Record, TakeOverCopiesTheWordsAndPlacesTheTriggerOnItsItem) {
    TRecord record;
    TLog log;
    log.Record = &record;
    record.AddObserver(&log);
    TDecoderRow row;
    row.Key = "I2C";
    record.Decodings().Put(row);

    // Run-length items: 3 samples of 1, 5 of 2, 2 of 3; the trigger on item 2 is at sample 8.
    const std::vector<uint32_t> words = {(2u << 16) | 1, (4u << 16) | 2, (1u << 16) | 3};
    TCapturedWords c;
    c.Words = words.data();
    c.Count = 3;
    c.RunLength = true;
    c.SampleRate = 2e6;
    c.TriggerItem = 2;
    c.Trigger.SizeCode = 7;
    record.TakeOver(c);

    EXPECT_EQ(record.Store().ItemCount(), 3);
    EXPECT_TRUE(record.Store().RunLengthMode());
    EXPECT_EQ(record.Store().LastPosition(), 9);
    EXPECT_EQ(record.TriggerPosition(), 8);
    EXPECT_EQ(record.SampleRate(), 2e6);
    EXPECT_EQ(record.Trigger().SizeCode, 7);
    // The old record's decodings are gone before the observers hear of the new one.
    EXPECT_EQ(log.Changes, std::vector<TRecordChange>{TRecordChange::Captured});
    EXPECT_EQ(log.RowsSeen, 0);
}

TEST(Record, TakeOverTakesHandedOverWordsWithoutACopy) {
    TRecord record;
    TDataHold::TItems words = TDataHold::NewItems();
    for (int32_t i = 0; i < 5; ++i)
        words[static_cast<std::size_t>(i)] = 100u + static_cast<uint32_t>(i);
    const uint32_t* given = words.get();
    TCapturedWords c;
    c.Words = words.get();
    c.Handover = &words;
    c.Count = 5;
    record.TakeOver(c);

    EXPECT_EQ(record.Store().Items(), given) << "the store holds the very words handed over";
    EXPECT_FALSE(words) << "no copy is left with the giver";
    EXPECT_EQ(record.Store().ItemCount(), 5);
    EXPECT_EQ(record.Store().ValueAt(4), 104u);

    // An empty handover (nothing was read back) keeps the store's words, as a null source does.
    TCapturedWords none;
    none.Handover = &words;
    none.Count = 5;
    record.TakeOver(none);
    EXPECT_EQ(record.Store().Items(), given);
    EXPECT_EQ(record.Store().ValueAt(2), 102u);
}

TEST(Record, TriggerStaysInsideTheRecordAndCountsAreClamped) {
    TRecord record;
    const std::vector<uint32_t> words(10, 5);
    TCapturedWords c;
    c.Words = words.data();
    c.Count = 0; // a device that handed over nothing still gives a record of one word
    c.TriggerItem = 100;
    record.TakeOver(c);
    EXPECT_EQ(record.Store().ItemCount(), 1);
    EXPECT_EQ(record.TriggerPosition(), 0);

    c.Count = 10;
    record.TakeOver(c);
    record.SetTriggerPosition(-4);
    EXPECT_EQ(record.TriggerPosition(), 0);
    record.SetTriggerPosition(1000);
    EXPECT_EQ(record.TriggerPosition(), 9);
}

TEST(Record, ObserversThatLeaveWhileToldAreNotToldAgain) {
    TRecord record;
    struct TLeaver final : TRecordObserver {
        TRecord* Record = nullptr;
        TRecordObserver* Other = nullptr;
        int Calls = 0;
        void RecordReplaced(TRecordChange) override {
            ++Calls;
            Record->RemoveObserver(Other);
        }
    } leaver;
    TLog other;
    leaver.Record = &record;
    leaver.Other = &other;
    record.AddObserver(&leaver);
    record.AddObserver(&other);
    record.AddObserver(&leaver); // once only
    record.Replaced(TRecordChange::Opened);
    EXPECT_EQ(leaver.Calls, 1);
    EXPECT_TRUE(other.Changes.empty());
    record.Replaced(TRecordChange::Imported);
    EXPECT_EQ(leaver.Calls, 2);
    EXPECT_TRUE(other.Changes.empty());
}

} // namespace
