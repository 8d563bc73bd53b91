// TUsbTransport: command bytes and flushing, status texts, opening, synchronisation, the channel-A list.
#include "DeviceTestSupport.h"
#include "TTempDir.h"
#include "core/uINIfile.h"
#include "device/TDeviceError.h"
#include "device/TLibFtdi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Runs f and hands back the text of the TDeviceError it throws. A normal return gives "(no
// error)", so an error whose message is empty still shows as a failure. Exceptions of other types
// pass through and fail the test.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const TDeviceError& e) {
        return e.what();
    }
    return "(no error)";
}

// Puts a transport on an emulated chip and device model of its own for each test. The member order
// matters: Model takes the address of Counter and Ftdi refers to Model, so each must be declared
// after what it uses. The destructor detaches the transport while the emulated chip still exists.
struct UsbFixture : ::testing::Test {
    UsbFixture() : Model(&Counter), Ftdi(Model) {
        Usb.SetApi(&Ftdi);
        Usb.AutoDetect = true;
        Usb.SyncTimeoutMs = 50;
    }
    ~UsbFixture() override { Usb.SetApi(nullptr); }
    TCounterSource Counter;
    TDeviceModel Model;
    TEmulatedFtdi Ftdi;
    TUsbTransport Usb;
};

TEST_F(UsbFixture, LongAndShortCommandsFollowLastAccess) {
    Usb.Open();
    // 1 marks a read and 2 a write as the last access. With 0 neither has happened, so the first
    // command must take its long form.
    Usb.LastAccess = 0; // as at program start
    Ftdi.LogBytes = true;
    Ftdi.Sent.clear();
    Usb.QueueRead(1, false);
    Usb.QueueRead(3, false);
    Usb.QueueWrite(5, 0x11, false);
    Usb.QueueWrite(6, 0x22, false);
    // The flush returns the number of answer bytes: the three reads of registers 1, 3 and 1. The
    // two writes are not answered.
    EXPECT_EQ(Usb.QueueRead(1, true), 3);
    // A change of access kind takes the long form, 91 01 reg to read or 93 00 reg value to write;
    // a repeat of the same kind takes the short one, 90 reg or 92 reg value. So register 3 is read
    // short after register 1, the write to 5 is long, the one to 6 short, and the last read is
    // long again. The closing 87 makes the chip send its answers at once.
    const std::vector<uint8_t> want = {0x91, 0x01, 1, 0x90, 3,    0x93, 0x00, 5,
                                       0x11, 0x92, 6, 0x22, 0x91, 0x01, 1,    0x87};
    EXPECT_EQ(Ftdi.Sent, want);
    // Answers lie in the order their reads were queued, with no gap for the writes between them.
    EXPECT_EQ(Usb.RxBuffer[0], TDeviceModel::FirmwareTA);
    EXPECT_EQ(Usb.RxBuffer[1], 0x60);
    EXPECT_EQ(Usb.RxBuffer[2], TDeviceModel::FirmwareTA);
    EXPECT_EQ(Model.Register(5), 0x11);
    EXPECT_EQ(Model.Register(6), 0x22);
    EXPECT_EQ(Usb.PendingReads, 0);
    EXPECT_EQ(Usb.TxLength, 0);
}

TEST_F(UsbFixture, QueuedReadsTravelInOneTransfer) {
    Usb.Open();
    Usb.LastAccess = 0;
    Ftdi.LogBytes = true;
    Ftdi.Sent.clear();
    // Opening has already written to the chip, so only the difference from this count tells what
    // the queue sends.
    const int64_t transfers = Ftdi.Writes();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Usb.QueueRead(0, false), 0);
    EXPECT_EQ(Ftdi.Writes(), transfers) << "nothing is sent without a flush";
    // The count covers all reads still pending, not just the flushing one: three queued before
    // plus this one.
    EXPECT_EQ(Usb.QueueRead(0, true), 4);
    EXPECT_EQ(Ftdi.Sent, (std::vector<uint8_t>{0x91, 0x01, 0, 0x90, 0, 0x90, 0, 0x90, 0, 0x87}));
    EXPECT_EQ(Ftdi.Writes(), transfers + 1);
}

TEST_F(UsbFixture, OpenInitialisesTheChip) {
    Usb.Open();
    EXPECT_TRUE(Usb.DeviceOpen);
    EXPECT_EQ(Ftdi.BitMode(), 0x08);
    EXPECT_EQ(Ftdi.Latency(), 16);
    EXPECT_EQ(Ftdi.ReadTimeout(), 1000u);
    Usb.Close();
    EXPECT_FALSE(Usb.DeviceOpen);
    EXPECT_FALSE(Ftdi.IsOpen());
    Usb.Close(); // closing twice makes no call
}

TEST_F(UsbFixture, OpenFailures) {
    Usb.AutoDetect = false;
    Usb.Description = "";
    EXPECT_EQ(Message([&] { Usb.Open(); }), "No USB device selected.");
    Usb.Description = "Qubrix USB Interface B";
    EXPECT_EQ(Message([&] { Usb.Open(); }), "USB device opening failed.");
    Usb.Description = "qubrix usb interface a"; // the match is case-sensitive
    EXPECT_EQ(Message([&] { Usb.Open(); }), "USB device opening failed.");
    // Auto-detection does not depend on Description, which still holds the name that has just
    // failed, so this open gets as far as the synchronisation.
    Usb.AutoDetect = true;
    Ftdi.BadSyncAnswer = true;
    EXPECT_EQ(Message([&] { Usb.Open(); }), "USB initialisation failed.");
    EXPECT_TRUE(Usb.DeviceOpen) << "the device stays open; the next connect closes it";
    Ftdi.BadSyncAnswer = false;
    Ftdi.FailCall(TEmulatedFtdi::CallCount, FtStatus::IoError);
    EXPECT_EQ(Message([&] { Usb.Open(); }), "GetFTDeviceCount - General IO Error...");
    // 18 is one past the last status that has a text. The whole message is then empty, without
    // even the name of the call, but the exception is still thrown.
    Ftdi.FailCall(TEmulatedFtdi::CallTimeouts, 18);
    EXPECT_EQ(Message([&] { Usb.Open(); }), "") << "a status above the table gives an empty message";
}

TEST_F(UsbFixture, ChipThatNeverAnswersGivesUpAfterTheBoundedWait) {
    // Opens the chip without the rest of Open, so that its mode can be reset before Synchronize is
    // called by itself.
    ASSERT_TRUE(Usb.OpenByDescription(TUsbTransport::DefaultDescription));
    Ftdi.SetBitMode(0, 0); // not in MCU mode: the invalid commands are never answered
    Usb.SyncTimeoutMs = 20;
    EXPECT_FALSE(Usb.Synchronize());
}

TEST_F(UsbFixture, ShortReadReportsTheByteCount) {
    Usb.Open();
    // One of the five answers is withheld. The flush reports 4 and throws nothing, so whoever
    // queues reads has to compare the count with what was asked for.
    Ftdi.ShortRead(1);
    for (int i = 0; i < 4; ++i)
        Usb.QueueRead(0, false);
    EXPECT_EQ(Usb.QueueRead(3, true), 4);
}

// An answer that comes after its read has failed must be dropped before the next command.
// Otherwise register 3 would seem to hold the firmware version, and each later read would get its
// predecessor's value.
TEST_F(UsbFixture, LateAnswerDoesNotShiftTheStream) {
    Usb.Open();
    Ftdi.LateByte(1); // the version arrives after the read has given up
    EXPECT_EQ(Message([&] { Usb.ReadRegister(1); }), TUsbTransport::ShortReadText);
    EXPECT_EQ(Usb.ReadRegister(3), 0x60) << "the late byte is no answer to the next read";
    EXPECT_EQ(Usb.ReadRegister(1), TDeviceModel::FirmwareTA);
    // Port values read with one answer late: an error, and the stream is straight again.
    Ftdi.LateByte(1);
    EXPECT_EQ(Message([&] { Usb.ReadPortValues(0); }), TUsbTransport::ShortReadText);
    EXPECT_EQ(Usb.ReadRegister(1), TDeviceModel::FirmwareTA);
}

// A batch of reads queued at once puts the same bytes on the wire as its reads queued one by one, from
// either kind of access before it, and an overfilling one fails at the same byte.
TEST(TUsbTransportQueue, ReadsQueuedAtOnceAsOneByOne) {
    // Each side has its own counter, model, chip and transport, so both start from the same state
    // and neither run can disturb the other. Logging starts after Open, which keeps the set-up
    // bytes out of the comparison.
    struct TSide {
        TSide() : Model(&Counter), Ftdi(Model) {
            Usb.SetApi(&Ftdi);
            Usb.SyncTimeoutMs = 50;
            Usb.Open();
            Ftdi.LogBytes = true;
        }
        ~TSide() { Usb.SetApi(nullptr); }
        TCounterSource Counter;
        TDeviceModel Model;
        TEmulatedFtdi Ftdi;
        TUsbTransport Usb;
    };
    // The register list is read in order and the whole list repeated: five registers 7 times make
    // 35 reads. After a write these take 3 + 34 * 2 bytes, plus the closing 87, 72 in all.
    struct Case {
        const char* name;
        uint8_t lastAccess;
        std::vector<uint8_t> regs;
        int32_t times;
        bool flush;
        int32_t queued; // bytes of writes queued before
    };
    // In the overfilling case the queued writes leave at most 20 bytes free, while its 12 reads
    // need 3 + 11 * 2 = 25. The error therefore comes in the middle of the batch.
    const Case cases[] = {
        {"word with status after a write", 2, {0, 0, 0, 0, 3}, 7, true, 0},
        {"words after a read", 1, {0, 0, 0, 0}, 9, true, 0},
        {"first access of all", 0, {0, 0, 0, 0}, 1, true, 0},
        {"one register, not flushed", 2, {3}, 4, false, 0},
        {"overfilling batch", 2, {0, 0, 0, 0}, 3, true, TUsbTransport::BufferSize - 20},
    };
    for (const Case& c : cases) {
        TSide fast, slow;
        std::string messages[2];
        int32_t counts[2] = {};
        for (TSide* side : {&fast, &slow}) {
            TUsbTransport& u = side->Usb;
            side->Ftdi.Sent.clear();
            // Set after Open, whose own accesses must not decide whether the first command is long
            // or short.
            u.LastAccess = c.lastAccess;
            // Each short write adds 3 bytes, so the fill may pass the wanted length by up to two.
            while (u.TxLength < c.queued)
                u.QueueWrite(5, 0x11, false);
            const int i = side == &slow;
            try {
                if (side == &fast) {
                    counts[i] = u.QueueReads(c.regs, c.times, c.flush);
                } else {
                    // Only the very last read flushes. The reads before it return 0, so the count
                    // that remains is that of the whole batch, as QueueReads returns it.
                    for (int32_t t = 0; t < c.times; ++t)
                        for (std::size_t r = 0; r < c.regs.size(); ++r)
                            counts[i] =
                                u.QueueRead(c.regs[r], c.flush && t == c.times - 1 && r == c.regs.size() - 1);
                }
            } catch (const TDeviceError& e) {
                messages[i] = e.what();
            }
        }
        EXPECT_EQ(messages[0], messages[1]) << c.name;
        EXPECT_EQ(messages[0], c.queued ? "FT_Write - Insufficient Resources..." : "") << c.name;
        EXPECT_EQ(counts[0], counts[1]) << c.name;
        // After the error too, both sides must have sent the same bytes and hold the same unsent
        // ones, which shows that the batch stops at the same command.
        EXPECT_EQ(fast.Ftdi.Sent, slow.Ftdi.Sent) << c.name;
        EXPECT_EQ(fast.Usb.TxLength, slow.Usb.TxLength) << c.name;
        EXPECT_TRUE(std::equal(fast.Usb.TxBuffer, fast.Usb.TxBuffer + fast.Usb.TxLength, slow.Usb.TxBuffer))
            << c.name;
        EXPECT_EQ(fast.Usb.PendingReads, slow.Usb.PendingReads) << c.name;
        EXPECT_EQ(fast.Usb.LastAccess, slow.Usb.LastAccess) << c.name;
        // Compares only the bytes received. Without a flush, or after the error, the count is 0
        // and nothing is compared.
        EXPECT_TRUE(std::equal(fast.Usb.RxBuffer, fast.Usb.RxBuffer + counts[0], slow.Usb.RxBuffer))
            << c.name;
    }
}

// Takes at most Limit bytes of the next write, then all again.
class TPartialWrite : public TEmulatedFtdi {
public:
    using TEmulatedFtdi::TEmulatedFtdi;
    // A Limit of 0 means no limit. It is cleared before the call, so just one write is cut, and
    // the transport learns of it from written alone.
    int Write(const uint8_t* data, uint32_t size, uint32_t& written) override {
        const uint32_t n = Limit ? std::min(size, Limit) : size;
        Limit = 0;
        return TEmulatedFtdi::Write(data, n, written);
    }
    uint32_t Limit = 0;
};

TEST(TUsbTransportWrite, PartialWriteKeepsTheUnsentTail) {
    TCounterSource counter;
    TDeviceModel model(&counter);
    TPartialWrite ftdi(model);
    TUsbTransport usb;
    usb.SetApi(&ftdi);
    usb.Open();
    usb.LastAccess = 0;
    usb.QueueWrite(5, 0x11, false); // 93 00 05 11
    usb.QueueWrite(6, 0x22, false); // 92 06 22
    // The three writes make 4 + 3 + 3 = 10 bytes. A limit of 4 lets exactly the first command out,
    // so register 5 is set and 6 bytes stay in the buffer.
    ftdi.Limit = 4;
    usb.QueueWrite(7, 0x33, true); // 92 07 33: only the first write goes out
    EXPECT_EQ(usb.TxLength, 6);
    EXPECT_EQ(std::vector<uint8_t>(usb.TxBuffer, usb.TxBuffer + 6),
              (std::vector<uint8_t>{0x92, 6, 0x22, 0x92, 7, 0x33}));
    EXPECT_EQ(model.Register(5), 0x11);
    EXPECT_EQ(model.Register(6), 0);
    // Sends the 6 kept bytes and then the 3 new ones. Had the tail been dropped, registers 6 and 7
    // would never get their values.
    usb.QueueWrite(8, 0x44, true); // the tail goes first, in its order
    EXPECT_EQ(usb.TxLength, 0);
    EXPECT_EQ(model.Register(6), 0x22);
    EXPECT_EQ(model.Register(7), 0x33);
    EXPECT_EQ(model.Register(8), 0x44);
    usb.SetApi(nullptr);
}

// Unlike a failed synchronisation, which leaves the device open, a failure at this call leaves
// DeviceOpen false.
TEST_F(UsbFixture, QueueStatusFailureAfterOpen) {
    Ftdi.FailCall(TEmulatedFtdi::CallQueue, FtStatus::IoError);
    EXPECT_EQ(Message([&] { Usb.Open(); }), "FT_GetQueueStatus - General IO Error...");
    EXPECT_FALSE(Usb.DeviceOpen);
}

TEST(TUsbStatusTexts, EveryStatusNumber) {
    struct Case {
        int status;
        const char* text;
    };
    // The texts differ in dashes, spaces and dots, and are compared exactly because Check appends
    // them unchanged to the name of the call.
    const Case cases[] = {{1, " - Invalid Handle..."},
                          {2, " - Device Not Found...."},
                          {4, " - General IO Error..."},
                          {8, " Device not opened for erase  ..."},
                          {9, " Device not opened for write ..."},
                          {16, " - invalid Arguments ..."},
                          {17, " - other error  ..."},
                          {18, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TUsbTransport::StatusText(c.status), c.text) << c.status;
    EXPECT_EQ(Message([] { TUsbTransport::Check(2, "FT_Read"); }), "FT_Read - Device Not Found....");
    EXPECT_EQ(Message([] { TUsbTransport::Check(0, "FT_Read"); }), "(no error)");
}

TEST_F(UsbFixture, DropDownListsChannelAOnly) {
    Ftdi.Descriptions = {"Qubrix USB Interface A", "Qubrix USB Interface B", "A", "Other A"};
    // The bare "A" is left out as well: ending in the letter is not enough to be listed.
    EXPECT_EQ(Usb.ChannelADescriptions(), (std::vector<std::string>{"Qubrix USB Interface A", "Other A"}));
    Ftdi.FailCall(TEmulatedFtdi::CallDescription, FtStatus::IoError, 1);
    EXPECT_EQ(Usb.ChannelADescriptions(), (std::vector<std::string>{"Other A"}))
        << "an unreadable one is skipped";
    // Without the device count there is no list to build, so this failure is thrown, whereas a
    // single unreadable description is passed over.
    Ftdi.FailCall(TEmulatedFtdi::CallCount, FtStatus::DeviceNotFound, 1);
    EXPECT_EQ(Message([&] { Usb.ChannelADescriptions(); }), "GetFTDeviceCount - Device Not Found....");
}

TEST(TUsbTransportSettings, KeysReadAndWritten) {
    TTempDir dir;
    const std::string ini = dir.File("qubrix.ini");
    TTempDir::WriteAll(ini, "[HW]\r\nUSB_AUTODETECT=0\r\nUSB_DESCRIPTION=My Box A\r\n");
    OpenSettingsFile(ini);
    {
        // The constructor reads the keys and the destructor stores them, so the block must end
        // before the file is checked, and the settings file must be open throughout.
        TUsbTransport usb;
        EXPECT_FALSE(usb.AutoDetect);
        EXPECT_EQ(usb.Description, "My Box A");
        usb.Description = "";
        usb.AutoDetect = true;
    }
    EXPECT_TRUE(Settings().ReadBool("HW", "USB_AUTODETECT", false));
    // The default "x" tells a key stored empty from one that is missing.
    EXPECT_EQ(Settings().ReadString("HW", "USB_DESCRIPTION", "x"), "");
    CloseSettingsFile();
}

// Without any bridge attached the library back end fails the open with the transport's message.
TEST(TLibFtdi, NoDeviceAttached) {
    TTransportFactory transports;
    TUsbTransport& usb = transports.Usb(); // on libftdi1
    usb.AutoDetect = true;
    const std::string m = Message([&] { usb.Open(); });
    // Which message comes depends on the machine: either the library finds no bridge, or counting
    // the devices already fails.
    EXPECT_TRUE(m == "USB device opening failed." || m.rfind("GetFTDeviceCount - ", 0) == 0) << m;
    EXPECT_FALSE(usb.DeviceOpen);
    EXPECT_EQ(TLibFtdi::MapError(-666), FtStatus::DeviceNotFound);
    EXPECT_EQ(TLibFtdi::MapError(5), FtStatus::Ok);
}

// A transfer's failure as libusb names it: an unplugged bridge is not found, not "not opened".
TEST(TLibFtdi, TransferErrorsByTheirMeaning) {
    // Negative results are errors. The 12 stands for a transfer's byte count, which must map to
    // Ok.
    const struct {
        int result, status;
    } cases[] = {{-4, FtStatus::DeviceNotFound},         // LIBUSB_ERROR_NO_DEVICE
                 {-666, FtStatus::DeviceNotFound},       // no device behind the context
                 {-1, FtStatus::IoError},                // LIBUSB_ERROR_IO
                 {-9, FtStatus::IoError},                // LIBUSB_ERROR_PIPE
                 {-3, FtStatus::DeviceNotOpened},        // LIBUSB_ERROR_ACCESS
                 {-11, FtStatus::InsufficientResources}, // LIBUSB_ERROR_NO_MEM
                 {-99, FtStatus::OtherError},            // LIBUSB_ERROR_OTHER
                 {12, FtStatus::Ok}};
    for (const auto& c : cases)
        EXPECT_EQ(TLibFtdi::MapUsbError(c.result), c.status) << c.result;
    EXPECT_EQ(TUsbTransport::StatusText(TLibFtdi::MapUsbError(-4)), " - Device Not Found....");
}
TEST(UdevRule, OpensOnlyTheAnalyzersBridgeToPlugdev) {
    const std::string rules = TTempDir::ReadAll(std::string(QUBRIX_PACKAGING_DIR) + "/60-qubrix.rules");
    // Ends up holding the last line that is neither empty nor a comment, so only that rule is
    // checked.
    std::string rule;
    for (size_t at = 0; at < rules.size();) {
        // When the last line has no newline, find returns npos and the minimum cuts it to the
        // file's size; the next start then lies past the end and the loop stops.
        const size_t end = std::min(rules.find('\n', at), rules.size());
        const std::string line = rules.substr(at, end - at);
        if (!line.empty() && line[0] != '#') rule = line;
        at = end + 1;
    }
    ASSERT_FALSE(rule.empty());
    // The product string the transport opens, without its channel letter.
    std::string product = TUsbTransport::DefaultDescription;
    // Cuts two characters, the channel letter and the space before it.
    product.resize(product.size() - 2);
    for (const std::string& part :
         {std::string("ATTR{idVendor}==\"0403\""), std::string("ATTR{idProduct}==\"6010\""),
          "ATTR{product}==\"" + product + "\"", std::string("GROUP=\"plugdev\"")})
        EXPECT_NE(rule.find(part), std::string::npos) << part;
    const size_t mode = rule.find("MODE=\"");
    ASSERT_NE(mode, std::string::npos);
    // Skips the 6 characters of MODE=" and takes four digits. In 0660, index 2 is the group's
    // digit and index 3 that of all others; a mode written with three digits would fail here.
    const std::string bits = rule.substr(mode + 6, 4);
    EXPECT_EQ(bits[2], '6') << "the group reads and writes";
    EXPECT_EQ(bits[3], '0') << "nobody else";
}

} // namespace
