// TLibFtdi on a fake libftdi1: the channel opened, the permission reason and the read time-out.
#include "device/TLibFtdi.h"
#include "device/TFtdiCalls.h"
#include "device/TUsbTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {
// The attached chips and the open channel, as the fake library's functions see them.
struct TFakeLibrary {
    // The address of an entry doubles as its libusb_device pointer, which the fakes never use as a
    // real device.
    struct TChip {
        std::string Product;
        bool Refused = false; // the system does not let us open it
    };
    // Resizing this vector would invalidate device pointers already handed out, so tests change
    // entries in place once the list is filled.
    std::vector<TChip> Chips;
    // -1 means that no channel was selected or no chip opened since the last reset.
    int Interface = -1, OpenedChip = -1;
    std::deque<uint8_t> Rx;
    int ArrivesAtRead = 0; // Rx only comes at this ReadData call (0: at once)
    // ReadCalls counts from the last reset, and ArrivesAtRead is compared with it. A negative
    // ReadResult is returned in place of data.
    int ReadCalls = 0, ReadResult = 0;
};
// The lambdas below capture nothing and reach the current fixture's state through this pointer, so
// it must be set before any call that looks at chips or data.
TFakeLibrary* Lib = nullptr;

libusb_device* Dev(size_t i) {
    return reinterpret_cast<libusb_device*>(&Lib->Chips[i]);
}
// The reverse of Dev: subtracting the start of the array from the entry's address gives the chip's
// index.
size_t Index(libusb_device* d) {
    return static_cast<size_t>(reinterpret_cast<TFakeLibrary::TChip*>(d) - Lib->Chips.data());
}

TFtdiCalls FakeCalls() {
    TFtdiCalls c;
    c.New = [] { return new ftdi_context{}; };
    c.Free = [](ftdi_context* ctx) { delete ctx; };
    c.FindAll = [](ftdi_context*, ftdi_device_list** list, int, int) {
        *list = nullptr;
        // Each node is put in front of the list, so walking the chips backwards leaves chip 0 at
        // the head. The device indices the tests expect depend on that order.
        for (size_t i = Lib->Chips.size(); i-- > 0;)
            *list = new ftdi_device_list{*list, Dev(i)};
        return static_cast<int>(Lib->Chips.size());
    };
    c.ListFree = [](ftdi_device_list** list) {
        while (*list) {
            // The link has to be read before its node is deleted.
            ftdi_device_list* next = (*list)->next;
            delete *list;
            *list = next;
        }
    };
    c.GetStrings = [](ftdi_context*, libusb_device* dev, char*, int, char* desc, int size, char*, int) {
        const TFakeLibrary::TChip& chip = Lib->Chips[Index(dev)];
        // A refused chip is still listed by FindAll but yields no description. The reason comes
        // from UsbOpen, which answers LIBUSB_ERROR_ACCESS for it.
        if (chip.Refused) return -4;
        std::strncpy(desc, chip.Product.c_str(), static_cast<size_t>(size) - 1);
        return 0;
    };
    c.SetInterface = [](ftdi_context*, ftdi_interface i) {
        Lib->Interface = i;
        return 0;
    };
    c.OpenDev = [](ftdi_context*, libusb_device* dev) {
        Lib->OpenedChip = static_cast<int>(Index(dev));
        return 0;
    };
    c.Close = [](ftdi_context*) { return 0; };
    c.SetLatencyTimer = [](ftdi_context*, unsigned char) { return 0; };
    c.SetBitmode = [](ftdi_context*, unsigned char, unsigned char) { return 0; };
    c.ReadData = [](ftdi_context*, unsigned char* buf, int size) {
        // The call is counted before the checks, so with ArrivesAtRead at 3 the first two calls
        // return 0 bytes and the third delivers. An error takes precedence over both waiting and
        // queued data.
        ++Lib->ReadCalls;
        if (Lib->ReadResult < 0) return Lib->ReadResult;
        if (Lib->ReadCalls < Lib->ArrivesAtRead) return 0;
        int n = 0;
        for (; n < size && !Lib->Rx.empty(); ++n) {
            buf[n] = Lib->Rx.front();
            Lib->Rx.pop_front();
        }
        return n;
    };
    c.WriteData = [](ftdi_context*, const unsigned char*, int size) { return size; };
    c.UsbOpen = [](libusb_device* dev, libusb_device_handle** h) {
        if (Lib->Chips[Index(dev)].Refused) return static_cast<int>(LIBUSB_ERROR_ACCESS);
        *h = reinterpret_cast<libusb_device_handle*>(dev);
        return 0;
    };
    c.UsbClose = [](libusb_device_handle*) {};
    return c;
}

// Members are destroyed in reverse order, so Ftdi goes while Calls still exists. Lib is already
// null by then, which is why Close and Free must not touch it.
struct LibFtdiFixture : ::testing::Test {
    LibFtdiFixture() : Calls(FakeCalls()), Ftdi(&Calls) {
        Lib = &Fake;
        Fake.Chips = {{"Other Box"}, {"Qubrix USB Interface"}};
    }
    ~LibFtdiFixture() override { Lib = nullptr; }
    TFakeLibrary Fake;
    TFtdiCalls Calls;
    TLibFtdi Ftdi;
};

TEST_F(LibFtdiFixture, EachDescriptionOpensItsChipAndChannel) {
    uint32_t count = 0;
    ASSERT_EQ(Ftdi.DeviceCount(count), FtStatus::Ok);
    EXPECT_EQ(count, 4u) << "two channels a chip";
    // The channel letter at the end picks the interface and the text before it picks the chip. An
    // unknown letter C fails before any interface is selected, while an unknown chip with a good
    // letter fails after it, hence INTERFACE_A with no chip opened.
    const struct {
        const char* desc;
        int status, chip, iface;
    } cases[] = {{"Qubrix USB Interface A", FtStatus::Ok, 1, INTERFACE_A},
                 {"Qubrix USB Interface B", FtStatus::Ok, 1, INTERFACE_B},
                 {"Other Box A", FtStatus::Ok, 0, INTERFACE_A},
                 {"Qubrix USB Interface C", FtStatus::DeviceNotFound, -1, -1},
                 {"Nothing A", FtStatus::DeviceNotFound, -1, INTERFACE_A}};
    for (const auto& c : cases) {
        // Without this reset a failing case could show the chip or channel of the case before it.
        Fake.OpenedChip = Fake.Interface = -1;
        EXPECT_EQ(Ftdi.OpenByDescription(c.desc), c.status) << c.desc;
        EXPECT_EQ(Fake.OpenedChip, c.chip) << c.desc;
        EXPECT_EQ(Fake.Interface, c.iface) << c.desc;
    }
    std::string desc;
    // Indices run through both channels of a chip before the next chip: index 3 is chip 1, channel
    // B.
    EXPECT_EQ(Ftdi.DescriptionByIndex(3, desc), FtStatus::Ok);
    EXPECT_EQ(desc, "Qubrix USB Interface B");
}

TEST_F(LibFtdiFixture, RefusedChipIsNamedAsAPermissionProblem) {
    uint32_t count = 0;
    Ftdi.DeviceCount(count);
    EXPECT_EQ(Ftdi.Unavailable(), "");
    // Chip 1 holds indices 2 and 3. Those lose their description, while index 0 on the other chip
    // still answers.
    Fake.Chips[1].Refused = true;
    Ftdi.DeviceCount(count);
    EXPECT_EQ(count, 4u) << "its places stay, so the indices keep in step";
    std::string desc;
    // The status must not be Ok here, as an index that still counts need not have a readable
    // description.
    EXPECT_NE(Ftdi.DescriptionByIndex(2, desc), FtStatus::Ok);
    EXPECT_EQ(Ftdi.DescriptionByIndex(0, desc), FtStatus::Ok);
    EXPECT_NE(Ftdi.Unavailable().find("permission to open it was refused"), std::string::npos);
    // Through the transport the reason follows the box text.
    TUsbTransport usb;
    usb.SetApi(&Ftdi);
    try {
        usb.Open();
        FAIL() << "opened";
    } catch (const std::exception& e) {
        // Open has to throw, and the text must be the transport's own line, a line break and then
        // the reason exactly as Unavailable gives it.
        EXPECT_EQ(std::string(e.what()), "USB device opening failed.\n" + Ftdi.Unavailable());
    }
    usb.SetApi(nullptr);
}

TEST_F(LibFtdiFixture, ReadWaitsForItsTimeOutThenGivesWhatCame) {
    ASSERT_EQ(Ftdi.OpenByDescription("Qubrix USB Interface A"), FtStatus::Ok);
    uint8_t buf[4] = {};
    uint32_t got = 0;
    // The answers come at the third look; a read that may wait long enough gets them all.
    Fake.Rx = {1, 2};
    Fake.ArrivesAtRead = 3;
    // The 60000 is an upper limit and not a fixed delay: the read ends as soon as both bytes are
    // there, at the third look.
    ASSERT_EQ(Ftdi.SetTimeouts(60000, 1000), FtStatus::Ok);
    EXPECT_EQ(Ftdi.Read(buf, 2, got), FtStatus::Ok);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[1], 2);
    // With no time to wait it gives what is there and leaves the rest for later.
    Fake.ReadCalls = 0;
    // ArrivesAtRead is still 3, so with the count back at zero these bytes stay hidden for two
    // more looks.
    Fake.Rx = {3, 4};
    Ftdi.SetTimeouts(0, 1000);
    // Running out of time is not an error: the status is Ok and the count of 0 tells that nothing
    // came.
    EXPECT_EQ(Ftdi.Read(buf, 2, got), FtStatus::Ok);
    EXPECT_EQ(got, 0u);
    Ftdi.SetTimeouts(60000, 1000);
    // The look count carries on from the previous read, and bytes 3 and 4 are still queued because
    // that read took none.
    EXPECT_EQ(Ftdi.Read(buf, 2, got), FtStatus::Ok);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[0], 3);
    // An unplugged bridge is not found any more.
    Fake.ReadResult = LIBUSB_ERROR_NO_DEVICE;
    // The negative library result becomes a status of its own, so a lost device differs from a
    // time-out, which gives Ok with few or no bytes.
    EXPECT_EQ(Ftdi.Read(buf, 1, got), FtStatus::DeviceNotFound);
}
} // namespace
