// The connect and disconnect dialogs in the stand-in simulator, driven the
// way a pilot does: typing into fields and clicking buttons.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "tests/host/app/message_box_text.h"
#include "plugin/core/config_file.h"
#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"
#include "tools/koru-server/src/koru_server.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace host = xwemp::host;
using namespace xwemp;
using test::boxed;

namespace {

class ConnectDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override {
        if (client_) client_->stop();
        client_.reset();
        server_.stop();
    }

    void writeResource(const std::string& name, const std::string& content) const {
        std::ofstream(host::resourceDir() + name, std::ios::binary) << content;
    }
    std::string readConf() const {
        std::ifstream in(host::resourceDir() + "X-Wemp.conf", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // A fresh client whose secret store survives it (the system's store would).
    ConnectDialog& startClient() {
        if (client_) client_->stop();
        client_.reset(); // one client at a time, as in the simulator
        client_ = std::make_unique<PilotClient>();
        client_->setSecretStore(std::make_unique<ForwardingStore>(store_));
        client_->start();
        ConnectDialog& dialog = client_->getConnectDialog();
        host::runFrames(1);
        return dialog;
    }

    // The dialog's widget whose rectangle starts at (left, top).
    static XPWidgetID at(XPWidgetID window, int left, int top) {
        for (int i = 0; i < XPCountChildWidgets(window); ++i) {
            XPWidgetID w = XPGetNthChildWidget(window, i);
            int l, t, r, b;
            XPGetWidgetGeometry(w, &l, &t, &r, &b);
            if (l == left && t == top) return w;
        }
        ADD_FAILURE() << "no widget at " << left << "," << top;
        return nullptr;
    }
    static XPWidgetID callsign(XPWidgetID w) { return at(w, 120, 725); }
    static XPWidgetID realName(XPWidgetID w) { return at(w, 145, 682); }
    static XPWidgetID base(XPWidgetID w) { return at(w, 145, 660); }
    static XPWidgetID vid(XPWidgetID w) { return at(w, 316, 682); }
    static XPWidgetID password(XPWidgetID w) { return at(w, 316, 660); }
    static XPWidgetID remember(XPWidgetID w) { return at(w, 270, 635); }
    static XPWidgetID port(XPWidgetID w) { return at(w, 340, 558); }
    static XPWidgetID voice(XPWidgetID w) { return at(w, 71, 535); }
    static XPWidgetID popup(XPWidgetID w) { return at(w, 117, 558); }
    static bool checked(XPWidgetID box) {
        return XPGetWidgetProperty(box, xpProperty_ButtonState, nullptr) != 0;
    }

    void fillForm(XPWidgetID w, const std::string& name) {
        ASSERT_TRUE(host::typeInto(callsign(w), "abc12"));
        ASSERT_TRUE(host::typeInto(realName(w), name));
        ASSERT_TRUE(host::typeInto(base(w), "eddf"));
        ASSERT_TRUE(host::typeInto(vid(w), "123456"));
        ASSERT_TRUE(host::typeInto(password(w), "pw42"));
        XPSetWidgetDescriptor(port(w), std::to_string(server_.port()).c_str());
    }

    struct ForwardingStore : SecretStore {
        explicit ForwardingStore(MemorySecretStore& s) : s(s) {}
        bool isAvailable() const override { return true; }
        std::optional<std::string> load(const std::string& e) override { return s.load(e); }
        bool save(const std::string& e, const std::string& v) override { return s.save(e, v); }
        bool remove(const std::string& e) override { return s.remove(e); }
        std::string lastError() const override { return {}; }
        MemorySecretStore& s;
    };

    std::string messageBox() { return test::messageBoxText(*client_); }

    koru::KoruServer server_;
    MemorySecretStore store_;
    std::unique_ptr<PilotClient> client_;
};

TEST_F(ConnectDialogTest, BuiltFromTheConfigurationFile) {
    writeResource("X-Wemp.conf", "[ACCOUNT]\r\nCALLSIGN=DLH1\r\nPORT=7\r\nSERVER=nowhere.test\r\n"
                                 "PASSWORD=old-secret\r\nREMEMBER=0\r\n[SOUND]\r\nVOICE=1\r\n"
                                 "[P2P]\r\nENABLE=0\r\n");
    ConnectDialog& dialog = startClient();
    const XPWidgetID w = dialog.window();
    EXPECT_TRUE(host::widgetShown(w));
    EXPECT_EQ(host::widgetDescriptor(w), "Koru Network Connect");
    EXPECT_EQ(host::widgetDescriptor(callsign(w)), "DLH1");
    EXPECT_EQ(host::widgetDescriptor(port(w)), "6809"); // fewer than 2 characters
    // The old password moved to the store at start and comes back from there.
    EXPECT_EQ(host::widgetDescriptor(password(w)), "old-secret");
    EXPECT_EQ(XPGetWidgetProperty(password(w), xpProperty_PasswordMode, nullptr), 1);
    EXPECT_EQ(XPGetWidgetProperty(popup(w), 1800, nullptr), 0); // unknown server: first entry
    EXPECT_FALSE(checked(remember(w)));
    EXPECT_TRUE(checked(voice(w)));
    EXPECT_EQ(readConf().find("old-secret"), std::string::npos);
}

TEST_F(ConnectDialogTest, ServerListsAndTheirFallback) {
    writeResource("serverlist.txt", "@:X:20240101:0.3.3\r\n");
    writeResource("myservers.txt", "N:LOCAL:127.0.0.1:\r\nN:BAD:bad host!:\r\n");
    writeResource("X-Wemp.conf", "[ACCOUNT]\r\nSERVER=127.0.0.1\r\n[P2P]\r\nENABLE=0\r\n");
    ConnectDialog& dialog = startClient();
    EXPECT_EQ(dialog.serverList().popupItems(), "EU1;EU2;EU3;LOCAL;");
    EXPECT_EQ(host::widgetDescriptor(popup(dialog.window())), "EU1;EU2;EU3;LOCAL;");
    EXPECT_EQ(XPGetWidgetProperty(popup(dialog.window()), 1800, nullptr), 3);
    EXPECT_EQ(dialog.serverList().entries()[0].name, "KORU.EU1");
    EXPECT_EQ(messageBox(), boxed("A new version of X-Wemp is available at "
                                  "http://www.koru-network.invalid/download!"));

    // Once per plug-in load, however often the list is read.
    client_->getMessageDialog().hide();
    dialog.loadServerLists();
    EXPECT_EQ(messageBox(), "");
    EXPECT_EQ(dialog.serverList().popupItems(), "EU1;EU2;EU3;LOCAL;");
}

TEST_F(ConnectDialogTest, KeysAreFilteredPerField) {
    writeResource("X-Wemp.conf", "[P2P]\r\nENABLE=0\r\n");
    const XPWidgetID w = startClient().window();
    ASSERT_TRUE(host::typeInto(callsign(w), "ab-1 c"));
    EXPECT_EQ(host::widgetDescriptor(callsign(w)), "AB1C");
    XPSetWidgetDescriptor(port(w), "");
    ASSERT_TRUE(host::typeInto(port(w), "68a0x9"));
    EXPECT_EQ(host::widgetDescriptor(port(w)), "6809");
    ASSERT_TRUE(host::typeInto(vid(w), "a-1"));
    EXPECT_EQ(host::widgetDescriptor(vid(w)), "a-1");
    ASSERT_TRUE(host::typeInto(callsign(w), "abcdefghij")); // the field takes 9 at most
    EXPECT_EQ(host::widgetDescriptor(callsign(w)).size(), 9u);
}

TEST_F(ConnectDialogTest, RefusedFormStaysOpenAndConnectsNothing) {
    writeResource("X-Wemp.conf", "[P2P]\r\nENABLE=0\r\n");
    const XPWidgetID w = startClient().window();
    fillForm(w, "Jane");
    ASSERT_TRUE(host::clickWidget("Connect"));
    EXPECT_EQ(messageBox(), boxed("Please enter your full name."));
    EXPECT_TRUE(host::widgetShown(w));
    EXPECT_FALSE(client_->session().isSessionConnected());
    EXPECT_EQ(host::widgetDescriptor(realName(w)), "Jane");
    EXPECT_EQ(server_.connectionCount(), 0u);
}

TEST_F(ConnectDialogTest, RememberedAccountRoundTrip) {
    // Only loopback: the server is picked from the file's SERVER.
    writeResource("myservers.txt", "N:LOCAL:127.0.0.1:\r\n");
    writeResource("X-Wemp.conf", "[ACCOUNT]\r\nSERVER=127.0.0.1\r\n[P2P]\r\nENABLE=0\r\n"
                                 "[PREFERENCES]\r\nMULTIPLAYER=0\r\n");
    XPWidgetID w = startClient().window();
    fillForm(w, "  Jane Pilot ");
    client_->cduWindow().setPage(kPageSystem);
    ASSERT_TRUE(host::clickWidget("Connect"));
    EXPECT_EQ(client_->cduWindow().page(), kPageMain);
    EXPECT_FALSE(host::widgetShown(w));
    ASSERT_TRUE(server_.waitForLine("#APABC12:SERVER:123456:pw42:11:B:16:Jane Pilot EDDF"));
    EXPECT_EQ(client_->realName(), "Jane Pilot");
    EXPECT_EQ(client_->ownCallsign(), "ABC12");

    const std::string conf = readConf();
    EXPECT_NE(conf.find("PASSWORD=\r\n"), std::string::npos);
    // New keys go right under the header, so the file reads them backwards.
    EXPECT_LT(conf.find("REALNAME="), conf.find("PASSWORD="));
    EXPECT_LT(conf.find("PASSWORD="), conf.find("VID="));
    EXPECT_EQ(conf.find("pw42"), std::string::npos);
    EXPECT_NE(conf.find("CALLSIGN=ABC12\r\n"), std::string::npos);
    EXPECT_NE(conf.find("REALNAME=Jane Pilot\r\n"), std::string::npos);
    EXPECT_NE(conf.find("SERVER=127.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(conf.find("REMEMBER=1\r\n"), std::string::npos);
    EXPECT_EQ(store_.load(kPasswordSecretEntry), "pw42");
    for (const auto& line : client_->debugLines())
        EXPECT_EQ(line.text.find("pw42"), std::string::npos) << line.text;

    w = startClient().window(); // the next plug-in load
    EXPECT_EQ(host::widgetDescriptor(password(w)), "pw42");
    EXPECT_EQ(host::widgetDescriptor(callsign(w)), "ABC12");

    // Not remembered: everything goes, voice is left on.
    host::clickWidget(remember(w));
    ASSERT_FALSE(checked(remember(w)));
    ASSERT_EQ(XPGetWidgetProperty(popup(w), 1800, nullptr), 3);
    XPSetWidgetDescriptor(port(w), std::to_string(server_.port()).c_str());
    ASSERT_TRUE(host::clickWidget("Connect"));
    const std::string cleared = readConf();
    EXPECT_NE(cleared.find("CALLSIGN=\r\n"), std::string::npos);
    EXPECT_NE(cleared.find("PASSWORD=\r\n"), std::string::npos);
    EXPECT_NE(cleared.find("PORT=6809\r\n"), std::string::npos);
    EXPECT_NE(cleared.find("REMEMBER=0\r\n"), std::string::npos);
    EXPECT_NE(cleared.find("VOICE=1\r\n"), std::string::npos);
    EXPECT_FALSE(store_.load(kPasswordSecretEntry).has_value());
}

TEST_F(ConnectDialogTest, CloseBoxAndCancelOnlyHide) {
    writeResource("X-Wemp.conf", "[P2P]\r\nENABLE=0\r\n");
    ConnectDialog& dialog = startClient();
    ASSERT_TRUE(host::clickWidget("Cancel"));
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    XPSendMessageToWidget(dialog.window(), xpMessage_CloseButtonPushed, xpMode_UpChain,
                          intptr_t(dialog.window()), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(client_->session().isSessionConnected());
    EXPECT_EQ(&dialog, &client_->getConnectDialog());
}

TEST_F(ConnectDialogTest, DisconnectAsksFirst) {
    writeResource("X-Wemp.conf", "[P2P]\r\nENABLE=0\r\n[PREFERENCES]\r\nMULTIPLAYER=0\r\n");
    startClient();
    client_->getConnectDialog().hide();
    client_->connect("ABC12", "1", "pw", "Jane Pilot EDDF", false, "127.0.0.1",
                     std::to_string(server_.port()), false, false);
    DisconnectDialog& dialog = client_->getDisconnectDialog();
    host::runFrames(1);
    ASSERT_TRUE(host::clickWidget("No"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(client_->session().isSessionConnected());
    dialog.show();
    client_->cduWindow().setPage(kPageSystem);
    host::runFrames(1);
    ASSERT_TRUE(host::clickWidget("Yes"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(client_->cduWindow().page(), kPageMain);
    EXPECT_FALSE(client_->session().isSessionConnected());
    EXPECT_TRUE(server_.waitForLine("#DPABC12"));
}

} // namespace
