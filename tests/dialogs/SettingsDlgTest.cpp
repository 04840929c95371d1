// The settings dialog: firmware gates, the field checks, Apply, and a write
// against the simulator.

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/UpDownEdit.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

CAPConfig MakeConfig(const std::string& strVersion, int nDomain = 0x10) {
    CAPConfig config;
    config.m_strFirmwareVersion = strVersion;
    config.m_nRegDomain = nDomain;
    config.m_nChannel = nDomain == 0x31 ? 10 : 6;
    config.m_strEssid = "orvan";
    config.m_strApName = "AP";
    config.m_strMacAddress = "00:90:D1:00:00:04";
    config.m_strIpAddress = "127.0.0.4";
    config.m_strIpMask = "255.0.0.0";
    config.m_strGateway = "127.0.0.1";
    config.m_nRtsThreshold = 512;
    config.m_nWepMode = 2;
    return config;
}

struct SettingsDlg : DialogFixture {
    std::unique_ptr<CAPSettingsDlg> Open(const CAPConfig& config) {
        auto pDialog = std::make_unique<CAPSettingsDlg>(*m_pManager, m_host.Host());
        pDialog->SetFromConfig(config);
        pDialog->InitDialog();
        return pDialog;
    }
    template <typename T> static T* Child(QWidget& dialog, const char* szName) {
        T* pChild = dialog.findChild<T*>(QLatin1String(szName));
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    static void TypeInto(CUpDownEdit* pSpin, const QString& strText) {
        pSpin->Edit()->clear();
        QTest::keyClicks(pSpin, strText);
    }
};

struct CGateCase {
    const char* szVersion;
    bool bNewFirmware;
    bool bBroadcastSwitch;
};

} // namespace

TEST_F(SettingsDlg, FirmwareVersionGatesTheControls) {
    const CGateCase cases[] = {
        {"1.3", false, false},   {"1.4", true, false},    {"1.5", true, true},
        {"2.0", true, true},     {"1.4b.2", true, false}, {"1.4g.1", true, true},
        {"1.4f.4", true, false}, {"1.4f.5", true, true},
    };
    for (const CGateCase& c : cases) {
        SCOPED_TRACE(c.szVersion);
        auto pDialog = Open(MakeConfig(c.szVersion));
        EXPECT_EQ(Child<QComboBox>(*pDialog, "dhcp")->isEnabled(), c.bNewFirmware);
        EXPECT_EQ(Child<CIpAddressCtrl>(*pDialog, "gateway")->isEnabled(), c.bNewFirmware);
        EXPECT_EQ(Child<QLineEdit>(*pDialog, "apName")->isEnabled(), c.bNewFirmware);
        EXPECT_EQ(Child<QCheckBox>(*pDialog, "ssidBroadcast")->isEnabled(), c.bBroadcastSwitch);
        EXPECT_EQ(pDialog->focusWidget(),
                  Child<QLineEdit>(*pDialog, c.bNewFirmware ? "apName" : "essid"));
    }
}

TEST_F(SettingsDlg, ShowsTheRecordAndItsDomain) {
    CAPConfig config = MakeConfig("2.0", 0x30);
    config.m_nWepMode = 3;
    config.m_bSsidBroadcast = false;
    auto pDialog = Open(config);
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "regDomain")->text(), "ETSI");
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "privacy")->text().toStdString(),
              LoadString(IDS_WEP_128BIT));
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "macAddress")->text(), "00:90:D1:00:00:04");
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "essid")->text(), "orvan");
    EXPECT_EQ(Child<CIpAddressCtrl>(*pDialog, "ipAddress")->Address(), "127.0.0.4");
    EXPECT_EQ(Child<CIpAddressCtrl>(*pDialog, "ipMask")->Address(), "255.0.0.0");
    EXPECT_FALSE(Child<QCheckBox>(*pDialog, "ssidBroadcast")->isChecked());
    auto* pChannel = Child<CUpDownEdit>(*pDialog, "channel");
    EXPECT_EQ(pChannel->minimum(), 1);
    EXPECT_EQ(pChannel->maximum(), 13);
    // A code outside the table: no name, every channel.
    auto pUnknown = Open(MakeConfig("2.0", 0x11));
    EXPECT_EQ(Child<QLineEdit>(*pUnknown, "regDomain")->text(), "");
    EXPECT_EQ(Child<CUpDownEdit>(*pUnknown, "channel")->maximum(), 14);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(SettingsDlg, DhcpSwitchesTheAddressFields) {
    CAPConfig config = MakeConfig("2.0");
    config.m_bDhcp = true;
    auto pDialog = Open(config);
    auto* pDhcp = Child<QComboBox>(*pDialog, "dhcp");
    const char* fields[] = {"ipAddress", "ipMask", "gateway"};
    EXPECT_EQ(pDhcp->currentIndex(), 1);
    for (const char* szField : fields)
        EXPECT_FALSE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
    Choose(pDhcp, 0);
    for (const char* szField : fields)
        EXPECT_TRUE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
    Choose(pDhcp, 1);
    for (const char* szField : fields)
        EXPECT_FALSE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
}

TEST_F(SettingsDlg, ChannelOutsideTheDomainBecomesItsNearestEnd) {
    struct CCase {
        int nDomain;
        const char* szTyped;
        int nExpected;
        bool bMessage;
    } const cases[] = {
        {0x10, "12", 11, true}, // FCC 1-11
        {0x10, "7", 7, false},
        {0x31, "1", 10, true},  // SPAIN 10-11: the first digit already is below
        {0x40, "13", 14, true}, // MKK-14
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szTyped);
        m_frontEnd.m_messages.clear();
        auto pDialog = Open(MakeConfig("2.0", c.nDomain));
        auto* pChannel = Child<CUpDownEdit>(*pDialog, "channel");
        m_frontEnd.m_messages.clear();
        TypeInto(pChannel, c.szTyped);
        EXPECT_EQ(pChannel->value(), c.nExpected);
        EXPECT_EQ(pChannel->text().toInt(), c.nExpected);
        ASSERT_EQ(m_frontEnd.m_messages.size(), c.bMessage ? 1u : 0u);
        if (c.bMessage) {
            EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_CHANNEL_OUT_OF_RANGE));
            EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));
            EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONERROR);
        }
    }
}

TEST_F(SettingsDlg, ChannelReadOutsideTheRangeIsCorrectedAtOpening) {
    CAPConfig config = MakeConfig("2.0", 0x31);
    config.m_nChannel = 3;
    auto pDialog = Open(config);
    EXPECT_EQ(Child<CUpDownEdit>(*pDialog, "channel")->value(), 10);
    EXPECT_EQ(CountShown(IDS_CHANNEL_OUT_OF_RANGE), 1);
}

TEST_F(SettingsDlg, RtsFieldTakesDigitsOnlyAndStaysWithinItsRange) {
    auto pDialog = Open(MakeConfig("2.0"));
    auto* pRts = Child<CUpDownEdit>(*pDialog, "rtsThreshold");
    ASSERT_EQ(pRts->text(), "512");

    // A letter: the message, and the value taken last comes back.
    QTest::keyClicks(pRts, "a");
    EXPECT_EQ(pRts->text(), "512");
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_RTS_NOT_NUMERIC));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));

    // Above the range, then the field is left.
    TypeInto(pRts, "3000");
    EXPECT_EQ(pRts->text(), "3000");
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(pRts, &focusOut);
    EXPECT_EQ(pRts->text(), "2346");
    EXPECT_EQ(pRts->value(), 2346);

    // One click of the arrows is 64, never past the ends.
    pRts->setValue(512);
    QTest::keyClick(pRts, Qt::Key_Up);
    EXPECT_EQ(pRts->value(), 576);
    QTest::keyClick(pRts, Qt::Key_Down);
    QTest::keyClick(pRts, Qt::Key_Down);
    EXPECT_EQ(pRts->value(), 448);
    pRts->setValue(2300);
    QTest::keyClick(pRts, Qt::Key_Up);
    EXPECT_EQ(pRts->value(), 2346);
    pRts->setValue(30);
    QTest::keyClick(pRts, Qt::Key_Down);
    EXPECT_EQ(pRts->value(), 0);
    EXPECT_EQ(m_frontEnd.m_messages.size(), 1u);
}

TEST_F(SettingsDlg, ApplyWithAnEmptySsidWritesNothing) {
    auto pDialog = Open(MakeConfig("2.0"));
    Child<QLineEdit>(*pDialog, "essid")->clear();
    Child<QPushButton>(*pDialog, "applyButton")->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_SSID_EMPTY));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->focusWidget(), Child<QLineEdit>(*pDialog, "essid"));
}

TEST_F(SettingsDlg, FailedWriteIsReportedAndStillEndsTheDialog) {
    // The manager is connected to nothing: the write fails.
    auto pDialog = Open(MakeConfig("2.0"));
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(CountShown(IDS_WRITE_SETTINGS_FAILED), 1);
    EXPECT_EQ(CountShown(IDS_RESET_FAILED), 0);
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
}

TEST_F(SettingsDlg, PrivacyButtonReportsAFailedRead) {
    auto pDialog = Open(MakeConfig("2.0"));
    Child<QPushButton>(*pDialog, "privacyButton")->click();
    EXPECT_EQ(CountShown(IDS_READ_PRIVACY_FAILED), 1);
    EXPECT_TRUE(m_host.m_runDialogs.empty());
}

TEST_F(SettingsDlg, HelpOpensItsTopic) {
    auto pDialog = Open(MakeConfig("2.0"));
    Child<QPushButton>(*pDialog, "helpButton")->click();
    EXPECT_EQ(m_host.m_helpTopics, std::vector<unsigned>{IDH_AP_SETTINGS});
}

// --- against a fake agent: what Apply sends ------------------------------------------------

namespace {

struct SettingsDlgWrite : SettingsDlg {
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    std::vector<CSnmpPdu> m_sets;

    void SetUp() override {
        SettingsDlg::SetUp();
        m_frontEnd.m_fnOnIdle = [this] { m_agent.Serve(); };
        m_agent.SetHandler([this](const CSnmpPdu& request) {
            CSnmpPdu response = MakeResponse(request);
            if (request.nType == PDU_GET) {
                response.vars.clear();
                for (const CSnmpVarBind& var : request.vars) {
                    if (var.oid == ObjectOid("sysDescr"))
                        response.vars.push_back(
                            TextVar(var.oid, "11Mbps Wireless Access Point (Version 2.0)"));
                    else
                        response.vars.push_back(IntVar(var.oid, 1));
                }
            } else {
                m_sets.push_back(request);
            }
            return std::vector<CSnmpPdu>{response};
        });
        ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    }

    // The text written under a name (the name is preceded by its length, under the same name).
    std::string SetText(const std::string& strName) const {
        std::string strText;
        for (const CSnmpPdu& pdu : m_sets)
            for (const CSnmpVarBind& var : pdu.vars)
                if (var.oid == ObjectOid(strName) && var.nType == ASN_TYPE_OCTET_STRING)
                    strText.assign(var.bytes.begin(), var.bytes.end());
        return strText;
    }

    const CSnmpVarBind* SetValue(const std::string& strName) const {
        for (const CSnmpPdu& pdu : m_sets)
            for (const CSnmpVarBind& var : pdu.vars)
                if (var.oid == ObjectOid(strName))
                    return &var;
        return nullptr;
    }
};

} // namespace

TEST_F(SettingsDlgWrite, BlankFirstOctetIsSentAs223) {
    auto pDialog = Open(MakeConfig("2.0"));
    auto* pAddress = Child<CIpAddressCtrl>(*pDialog, "ipAddress");
    pAddress->Field(0)->clear();
    pAddress->Field(3)->setText("9");
    Child<QLineEdit>(*pDialog, "essid")->setText("lab");
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    const CSnmpVarBind* pIp = SetValue("operIPAddress");
    ASSERT_NE(pIp, nullptr);
    EXPECT_EQ(pIp->bytes, (std::vector<uint8_t>{223, 0, 0, 9}));
    const CSnmpVarBind* pGateway = SetValue("operGateway");
    ASSERT_NE(pGateway, nullptr);
    EXPECT_EQ(pGateway->bytes, (std::vector<uint8_t>{127, 0, 0, 1}));
    const CSnmpVarBind* pEssid = SetValue("operESSID");
    ASSERT_NE(pEssid, nullptr);
    EXPECT_EQ(std::string(pEssid->bytes.begin(), pEssid->bytes.end()), "lab");
    // The reset follows the write.
    EXPECT_NE(SetValue("sysUpload"), nullptr);
}

// What the access point sent is shown on one line, control characters escaped, and an
// untouched field writes back the bytes it was read with.
TEST_F(SettingsDlgWrite, DeviceTextIsShownEscapedAndWrittenBackAsRead) {
    CAPConfig config = MakeConfig("2.0\x1B]0;x\x07");
    config.m_strApName = "AP\r\n\x1B[2J";
    config.m_strEssid = "Caf\xE9";
    auto pDialog = Open(config);
    auto* pName = Child<QLineEdit>(*pDialog, "apName");
    EXPECT_EQ(pName->text(), QStringLiteral("AP\\r\\n\\x1B[2J"));
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "essid")->text(), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "firmwareVersion")->text(),
              QStringLiteral("2.0\\x1B]0;x\\x07"));
    EXPECT_TRUE(pName->isEnabled());
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(SetText("operAccessPointName"), "AP\r\n\x1B[2J");
    EXPECT_EQ(SetText("operESSID"), "Caf\xE9");

    // Typed into, the field takes printable characters and sends what it shows.
    m_sets.clear();
    pDialog = Open(config);
    pName = Child<QLineEdit>(*pDialog, "apName");
    pName->setFocus();
    pName->end(false);
    QTest::keyClicks(pName, QStringLiteral("!"));
    EXPECT_EQ(pName->text(), QStringLiteral("AP\\r\\n\\x1B[2J!"));
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(SetText("operAccessPointName"), "AP\\r\\n\\x1B[2J!");
}

// --- against the simulator ----------------------------------------------------------------

namespace {
using SettingsDlgSim = SimFixture;
} // namespace

TEST_F(SettingsDlgSim, ApplyChangesSsidAndChannelOfTheAccessPoint) {
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CAPConfig before = ReadConfig();
    CAPSettingsDlg dialog(*m_pManager, m_host.Host());
    dialog.SetFromConfig(before);
    dialog.InitDialog();
    SaveScreenshot(dialog, "settings.png");
    dialog.findChild<QLineEdit*>("essid")->setText("lab-net");
    auto* pChannel = dialog.findChild<CUpDownEdit*>("channel");
    pChannel->Edit()->clear();
    QTest::keyClicks(pChannel, "3");
    dialog.findChild<QPushButton*>("applyButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CAPConfig after = ReadConfig();
    EXPECT_EQ(after.m_strEssid, "lab-net");
    EXPECT_EQ(after.m_nChannel, 3);
    EXPECT_EQ(after.m_strApName, before.m_strApName);
    EXPECT_EQ(after.m_strIpAddress, before.m_strIpAddress);
    EXPECT_EQ(after.m_strGateway, before.m_strGateway);
    EXPECT_EQ(after.m_nRtsThreshold, before.m_nRtsThreshold);
}

TEST_F(SettingsDlgSim, PasswordButtonChangesThePassword) {
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    CAPSettingsDlg dialog(*m_pManager, m_host.Host());
    dialog.SetFromConfig(ReadConfig());
    dialog.InitDialog();
    m_host.m_scripts.push_back([](QDialog& nested) {
        auto& password = dynamic_cast<CPasswordDlg&>(nested);
        password.findChild<QLineEdit*>("newPassword")->setText("s3cret");
        password.findChild<QLineEdit*>("confirmPassword")->setText("s3cret");
        SaveScreenshot(password, "password.png");
        password.accept();
        return password.result();
    });
    dialog.findChild<QPushButton*>("passwordButton")->click();
    EXPECT_EQ(m_host.m_runDialogs, std::vector<std::string>{"orvan::CPasswordDlg"});
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.4", "s3cret"));
    EXPECT_EQ(m_pManager->CheckWriteAccess(), 1);
}
