// TTransportFactory: which transport and back ends each connection and demo choice gets, from the stored
// HW keys through the controller to a working capture.
#include "DeviceTestSupport.h"
#include "TFakeTransport.h"
#include "device/TDirectPortIo.h"
#include "device/TLibFtdi.h"
#include "device/TPpdevPortIo.h"

#include <gtest/gtest.h>

namespace {
constexpr uint8_t Lpt = TAnalyzer::ConnectionLpt, Usb = TAnalyzer::ConnectionUsb;

// The back ends behind both transports are the hardware ones or all the demo device's.
void ExpectWiring(TTransportFactory& f, bool demo, const std::string& where) {
    if (demo) {
        EXPECT_EQ(f.Lpt().Driver(), &f.Demo().Port) << where;
        EXPECT_EQ(f.Lpt().Direct(), &f.Demo().Port) << where;
        EXPECT_EQ(f.Usb().Api(), &f.Demo().Ftdi) << where;
    } else {
        EXPECT_NE(dynamic_cast<TPpdevPortIo*>(f.Lpt().Driver()), nullptr) << where;
        EXPECT_NE(dynamic_cast<TDirectPortIo*>(f.Lpt().Direct()), nullptr) << where;
        EXPECT_NE(dynamic_cast<TLibFtdi*>(f.Usb().Api()), nullptr) << where;
    }
}

TEST(TTransportFactory, EachChoiceGetsItsTransportAndBackEnds) {
    TTransportFactory f;
    ExpectWiring(f, false, "new");
    const struct {
        uint8_t connection;
        bool demo;
    } cases[] = {{Lpt, false}, {Usb, true}, {Lpt, true}, {Usb, false}, {Lpt, false}};
    for (const auto& c : cases) {
        const std::string where = (c.connection == Lpt ? "LPT" : "USB") + std::string(c.demo ? " demo" : "");
        TTransport& t = f.Select(c.connection, c.demo);
        EXPECT_EQ(&t, c.connection == Lpt ? static_cast<TTransport*>(&f.Lpt()) : &f.Usb()) << where;
        ExpectWiring(f, c.demo, where);
    }
}

TEST(TTransportFactory, SameChoiceKeepsBackEndsSetFromOutside) {
    TTransportFactory f;
    TRegisterPort port;
    f.Lpt().SetBackEnds(&port, &port);
    f.Select(Lpt, false);
    EXPECT_EQ(f.Lpt().Driver(), &port) << "only a change of the demo choice rewires";
    TDemoDevice& demo = f.Demo();
    f.Select(Usb, true);
    f.Select(Usb, false);
    f.Select(Lpt, true);
    EXPECT_EQ(&f.Demo(), &demo) << "one demo device for the whole run";
    f.Lpt().SetBackEnds(nullptr, nullptr);
}

// The stored keys choose the controller's interface; the factory puts the back ends behind it.
TEST(TTransportFactory, StoredKeysChooseInterfaceAndBackEnds) {
    const struct {
        const char* stored;
        uint8_t connection;
        bool demo;
    } cases[] = {{"", Lpt, false},
                 {"CONNECTION=0", Lpt, false},
                 {"CONNECTION=1", Usb, false},
                 {"CONNECTION=2", Usb, true},
                 {"CONNECTION=0\r\nDEMO_DEVICE=1", Lpt, true},
                 {"CONNECTION=1\r\nDEMO_DEVICE=1", Usb, true}};
    for (const auto& c : cases) {
        THWSettingsFile settings(c.stored);
        {
            TFakeTransports fakes;
            TAnalyzer a(fakes);
            ASSERT_FALSE(fakes.Choices.empty()) << c.stored;
            EXPECT_EQ(fakes.Choices.back(), std::make_pair(c.connection, c.demo)) << c.stored;
        }
        {
            TTransportFactory f;
            TAnalyzer a(f);
            ExpectWiring(f, c.demo, c.stored);
            if (c.demo) {
                // The demo device answers on the chosen wire.
                f.Lpt().EppMode = true;
                a.Connect();
                a.PollTick();
                EXPECT_EQ(a.State, Ready) << c.stored;
                EXPECT_EQ(f.Demo().Ftdi.IsOpen(), c.connection == Usb) << c.stored;
            }
        }
    }
}
} // namespace
