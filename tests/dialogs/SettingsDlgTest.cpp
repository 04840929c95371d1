// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: firmware gates, the field checks, Apply, and a write
// against the simulator.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <map>

#include "DialogTestSupport.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/UpDownEdit.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Builds a record as the dialog would receive it from an access point. The caller chooses the
// firmware version string and the regulatory domain code. The channel is 10 for code 0x31, whose
// allowed channels in the tests below are 10-11, and 6 for every other code. Code 0x40 allows only
// channel 14, so for it the 6 falls outside the range; the channel test clears the messages after
// Open for that case. The addresses are fixed, and WEP is off.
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
    config.m_eWepMode = EWepMode::Off;
    return config;
}

struct SettingsDlg : DialogFixture {
    // SetFromConfig runs before InitDialog because initialisation works on the record. It gates
    // controls by firmware version, names the domain and corrects a channel that was read outside
    // its range (see ChannelReadOutsideTheRangeIsCorrectedAtOpening).
    std::unique_ptr<CAPSettingsDlg> Open(const CAPConfig& config) {
        auto pDialog = std::make_unique<CAPSettingsDlg>(Session(), m_host.Host());
        pDialog->SetFromConfig(config);
        pDialog->InitDialog();
        return pDialog;
    }
    // Finds a child widget by its object name. A missing one is recorded with EXPECT, not ASSERT,
    // with the name in the failure, and the caller receives nullptr.
    template <typename T> static T* Child(QWidget& dialog, const char* szName) {
        T* pChild = dialog.findChild<T*>(QLatin1String(szName));
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    // Clears the inner line edit, then sends the text key by key to the widget. The characters
    // therefore pass through the field's key handling, which is how a letter in the RTS field
    // raises its message; setValue would skip that handling.
    static void TypeInto(CUpDownEdit* pSpin, const QString& strText) {
        pSpin->Edit()->clear();
        QTest::keyClicks(pSpin, strText);
    }
};

// One firmware case. bNewFirmware is the expected enabled state of the DHCP combo, the gateway and
// the AP name, and it decides whether the AP name or the ESSID gets the first focus.
// bBroadcastSwitch is the expected enabled state of the SSID-broadcast checkbox.
struct CGateCase {
    const char* szVersion;
    bool bNewFirmware;
    bool bBroadcastSwitch;
};

} // namespace

TEST_F(SettingsDlg, FirmwareVersionGatesTheControls) {
    // 1.3 enables neither group, and 1.5 and 2.0 enable both. Within 1.4 the suffix decides the
    // broadcast switch: plain 1.4, 1.4b.2 and 1.4f.4 leave it off, while 1.4g.1 and 1.4f.5 turn it
    // on.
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
    // Code 0x30 is shown as ETSI with channels 1 to 13, and WEP of 128 bits is shown with the
    // string table's text for it.
    CAPConfig config = MakeConfig("2.0", 0x30);
    config.m_eWepMode = EWepMode::Bits128;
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

TEST_F(SettingsDlg, ShownFieldsLookReadOnlyAndMnemonicsReachTheAddresses) {
    auto pDialog = Open(MakeConfig("2.0"));
    // Each display-only field is read-only and takes no focus, and its base colour matches the
    // window colour so it reads like a label rather than an input.
    for (const char* szName :
         {"macAddress", "firmwareVersion", "regDomain", "associatedStations", "privacy"}) {
        SCOPED_TRACE(szName);
        auto* pField = Child<QLineEdit>(*pDialog, szName);
        EXPECT_TRUE(pField->isReadOnly());
        EXPECT_EQ(pField->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(pField->palette().color(QPalette::Base),
                  pField->palette().color(QPalette::Window));
    }
    // The Alt shortcuts below act on an active window, so the dialog is shown and the test waits
    // until it is active.
    pDialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog.get()));
    const struct {
        Qt::Key eKey;
        const char* szField;
    } mnemonics[] = {{Qt::Key_I, "ipAddress"}, {Qt::Key_M, "ipMask"}, {Qt::Key_G, "gateway"}};
    for (const auto& m : mnemonics) {
        SCOPED_TRACE(m.szField);
        QTest::keyClick(pDialog.get(), m.eKey, Qt::AltModifier);
        // Each shortcut lands in the first of the four parts of its address control, not on the
        // control itself.
        EXPECT_EQ(QApplication::focusWidget(),
                  Child<CIpAddressCtrl>(*pDialog, m.szField)->Field(0));
    }
}

TEST_F(SettingsDlg, DhcpSwitchesTheAddressFields) {
    CAPConfig config = MakeConfig("2.0");
    config.m_bDhcp = true;
    auto pDialog = Open(config);
    auto* pDhcp = Child<QComboBox>(*pDialog, "dhcp");
    const char* fields[] = {"ipAddress", "ipMask", "gateway"};
    // A record with DHCP on selects index 1, and all three address controls start disabled.
    EXPECT_EQ(pDhcp->currentIndex(), 1);
    for (const char* szField : fields)
        EXPECT_FALSE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
    // Index 0 (DHCP off) enables them, and returning to 1 disables them again.
    Choose(pDhcp, 0);
    for (const char* szField : fields)
        EXPECT_TRUE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
    Choose(pDhcp, 1);
    for (const char* szField : fields)
        EXPECT_FALSE(Child<CIpAddressCtrl>(*pDialog, szField)->isEnabled()) << szField;
}

// Typing is never interrupted ("11" begins with a "1" below a domain of 10-11); leaving the
// field or Apply puts the nearest allowed channel in and says which channels are allowed.
TEST_F(SettingsDlg, ChannelIsCheckedOnLeavingTheFieldAndOnApply) {
    // One channel case. nDomain is the domain code, szTyped what is typed and nExpected the
    // channel after the check; szAllowed is the allowed-channels text that ends the message.
    struct CCase {
        int nDomain;
        const char* szTyped;
        int nExpected;
        const char* szAllowed; // empty: no message
    } const cases[] = {
        {0x10, "12", 11, "1-11."},                          // FCC 1-11
        {0x10, "7", 7, ""},        {0x31, "11", 11, ""},    // SPAIN 10-11
        {0x31, "1", 10, "10-11."}, {0x40, "13", 14, "14."}, // MKK: one channel
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szTyped);
        // Each case runs twice on a fresh dialog: once the check is triggered by leaving the
        // field, once by Apply.
        for (bool bApply : {false, true}) {
            auto pDialog = Open(MakeConfig("2.0", c.nDomain));
            auto* pChannel = Child<CUpDownEdit>(*pDialog, "channel");
            // Opening may already have reported a corrected channel (domain 0x40 with the record's
            // 6), so earlier messages are dropped before typing.
            m_frontEnd.m_messages.clear();
            TypeInto(pChannel, c.szTyped);
            // Typing alone never shows a message, even when the text is out of range.
            EXPECT_TRUE(m_frontEnd.m_messages.empty());
            if (bApply) {
                // Nothing is open: a corrected channel stops Apply before it gets that far.
                QTest::mouseClick(Child<QPushButton>(*pDialog, "applyButton"), Qt::LeftButton);
            } else {
                // The dialog is never shown here, so leaving the field is simulated by sending a
                // FocusOut event straight to it.
                QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(pChannel, &focusOut);
            }
            // Both the value and the displayed text carry the correction. Examples: 12 under FCC
            // becomes 11, 1 under code 0x31 becomes 10, and 13 under code 0x40 becomes 14.
            EXPECT_EQ(pChannel->value(), c.nExpected);
            EXPECT_EQ(pChannel->text().toInt(), c.nExpected);
            if (*c.szAllowed == '\0') {
                // In range with Apply, the not-open message may still appear, so only the
                // focus-out path requires silence.
                if (!bApply) {
                    EXPECT_TRUE(m_frontEnd.m_messages.empty());
                }
                continue;
            }
            // ASSERT keeps the index below valid. The text is the out-of-range line, a blank line,
            // then the allowed-channels prefix followed by the list, for example "1-11.".
            ASSERT_GE(m_frontEnd.m_messages.size(), 1u);
            EXPECT_EQ(m_frontEnd.m_messages[0].strText,
                      LoadString(IDS_CHANNEL_OUT_OF_RANGE) + "\n\n" +
                          LoadString(IDS_CHANNELS_ALLOWED_PREFIX) + c.szAllowed);
            EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));
            EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONERROR);
            // On Apply only the channel message appears, because the correction stops Apply before
            // it reaches the not-open check.
            EXPECT_EQ(m_frontEnd.m_messages.size(), 1u);
        }
    }
}

TEST_F(SettingsDlg, ChannelReadOutsideTheRangeIsCorrectedAtOpening) {
    // Channel 3 read under code 0x31 is moved to 10, the nearest allowed channel. Opening reports
    // it once, with a message whose text starts with the out-of-range line (rfind at 0 tests the
    // prefix).
    CAPConfig config = MakeConfig("2.0", 0x31);
    config.m_nChannel = 3;
    auto pDialog = Open(config);
    EXPECT_EQ(Child<CUpDownEdit>(*pDialog, "channel")->value(), 10);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText.rfind(LoadString(IDS_CHANNEL_OUT_OF_RANGE), 0), 0u);
}

TEST_F(SettingsDlg, RtsFieldTakesDigitsOnlyAndKeepsWhatIsTyped) {
    auto pDialog = Open(MakeConfig("2.0"));
    auto* pRts = Child<CUpDownEdit>(*pDialog, "rtsThreshold");
    ASSERT_EQ(pRts->text(), "512");

    // A letter: the message, and the value taken last comes back.
    QTest::keyClicks(pRts, "a");
    EXPECT_EQ(pRts->text(), "512");
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_RTS_NOT_NUMERIC));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));

    // Above the range, then the field is left: it keeps what was typed (Apply refuses it).
    TypeInto(pRts, "3000");
    EXPECT_EQ(pRts->text(), "3000");
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(pRts, &focusOut);
    EXPECT_EQ(pRts->text(), "3000");
    EXPECT_EQ(pRts->value(), 3000);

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
    // Only the letter's message was shown; steps and clamps add none.
    EXPECT_EQ(m_frontEnd.m_messages.size(), 1u);
}

// With nothing open every button says so and writes nothing; the dialog stays.
TEST_F(SettingsDlg, ButtonsShowWhyNothingCanBeDone) {
    // Without an open access point the title carries no address.
    auto pDialog = Open(MakeConfig("2.0"));
    EXPECT_EQ(pDialog->windowTitle(), "Access Point Settings");
    Child<QPushButton>(*pDialog, "privacyButton")->click();
    EXPECT_EQ(CountShown(IDS_NOT_OPEN), 1);
    // The privacy button runs no nested dialog when nothing is open.
    EXPECT_TRUE(m_host.m_runDialogs.empty());
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(CountShown(IDS_NOT_OPEN), 2);
    // Apply shows the same not-open message and leaves the dialog without an Accepted result.
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
    // No password is known for an access point that is not open.
    EXPECT_FALSE(Child<QPushButton>(*pDialog, "passwordButton")->isEnabled());
}

// --- against a fake agent: what Apply sends ------------------------------------------------

namespace {

struct SettingsDlgWrite : SettingsDlg {
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    // Where the access point answers after settings that move it.
    CFakeAgent m_moved{"127.0.0.9", m_nPort};
    // Every non-GET request in arrival order, for SetText and SetValue to search.
    std::vector<CSnmpPdu> m_sets;
    // What was written, answered to the reads after it (the write's read-back).
    std::map<std::vector<uint32_t>, CSnmpVarBind> m_stored;
    // Sets of this object are refused: an error status, and a value that is not the one sent.
    std::string m_strRefused;

    void SetUp() override {
        SettingsDlg::SetUp();
        // Runs whenever the front end idles, so requests sent while the dialog waits are answered
        // by either agent.
        m_frontEnd.m_fnOnIdle = [this] {
            m_agent.Serve();
            m_moved.Serve();
        };
        const auto handler = [this](const CSnmpPdu& request) {
            CSnmpPdu response = MakeResponse(request);
            // A GET is answered per variable, from m_stored when that OID was written and
            // otherwise with a plausible value for 127.0.0.2.
            if (request.nType == PDU_GET) {
                response.vars.clear();
                for (const CSnmpVarBind& var : request.vars) {
                    const auto stored = m_stored.find(var.oid);
                    response.vars.push_back(stored != m_stored.end()
                                                ? stored->second
                                                : PlausibleAnswer(var, "127.0.0.2"));
                }
            } else {
                m_sets.push_back(request);
                for (CSnmpVarBind& var : response.vars) {
                    // When the refused object is among the variables, the whole response gets
                    // error status 5 (genErr in SNMP) and that variable comes back as integer 0
                    // instead of the value sent.
                    if (!m_strRefused.empty() && var.oid == ObjectOid(m_strRefused)) {
                        response.nErrorStatus = 5;
                        var = IntVar(var.oid, 0);
                    }
                }
                // Nothing from a refused set is stored. A variable is stored when its OID is new,
                // when it is not an integer, or when the stored value is itself an integer. An
                // integer arriving under an OID that already holds text therefore leaves the text
                // in place. Example: the length 3 is stored first, then "lab" replaces it; a later
                // length under that OID keeps "lab".
                if (response.nErrorStatus == 0)
                    for (const CSnmpVarBind& var : request.vars)
                        // A text's length goes first under the same name: the text is kept.
                        if (!m_stored.contains(var.oid) || var.nType != ASN_TYPE_INTEGER ||
                            m_stored[var.oid].nType == ASN_TYPE_INTEGER)
                            m_stored[var.oid] = var;
            }
            return std::vector<CSnmpPdu>{response};
        };
        m_agent.SetHandler(handler);
        m_moved.SetHandler(handler);
        // Every test starts with the session open on the agent at 127.0.0.2. m_sets is then
        // cleared, so whatever opening sent is not counted.
        ASSERT_TRUE(OpenWhenBack(Session(), "127.0.0.2", "vindle", 1));
        m_sets.clear();
    }

    // The settings of the access point opened, at its own address.
    static CAPConfig Config(const std::string& strVersion = "2.0") {
        // The record carries the opened address, so Apply sees no change of address and asks
        // nothing.
        CAPConfig config = MakeConfig(strVersion);
        config.m_strIpAddress = "127.0.0.2";
        return config;
    }

    // The text written under a name (the name is preceded by its length, under the same name).
    std::string SetText(const std::string& strName) const {
        // Keeps the last octet string sent under the name across all sets and skips the integer
        // length sent under the same OID. It returns an empty string when there is none.
        std::string strText;
        for (const CSnmpPdu& pdu : m_sets)
            for (const CSnmpVarBind& var : pdu.vars)
                if (var.oid == ObjectOid(strName) && var.nType == ASN_TYPE_OCTET_STRING)
                    strText.assign(var.bytes.begin(), var.bytes.end());
        return strText;
    }

    const CSnmpVarBind* SetValue(const std::string& strName) const {
        // Returns the first variable sent under the name, of any type, or nullptr. The pointer
        // points into m_sets and is valid until m_sets is changed.
        for (const CSnmpPdu& pdu : m_sets)
            for (const CSnmpVarBind& var : pdu.vars)
                if (var.oid == ObjectOid(strName))
                    return &var;
        return nullptr;
    }
};

} // namespace

TEST_F(SettingsDlgWrite, ApplySendsWhatTheFieldsHold) {
    auto pDialog = Open(Config());
    // With a session open, the title ends with the address.
    EXPECT_EQ(pDialog->windowTitle(), "Access Point Settings - 127.0.0.2");
    Child<QLineEdit>(*pDialog, "essid")->setText("lab");
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    const CSnmpVarBind* pIp = SetValue("operIPAddress");
    ASSERT_NE(pIp, nullptr);
    // Addresses are sent as four bytes, in the order they are written.
    EXPECT_EQ(pIp->bytes, (std::vector<uint8_t>{127, 0, 0, 2}));
    const CSnmpVarBind* pGateway = SetValue("operGateway");
    ASSERT_NE(pGateway, nullptr);
    EXPECT_EQ(pGateway->bytes, (std::vector<uint8_t>{127, 0, 0, 1}));
    const CSnmpVarBind* pEssid = SetValue("operESSID");
    ASSERT_NE(pEssid, nullptr);
    EXPECT_EQ(std::string(pEssid->bytes.begin(), pEssid->bytes.end()), "lab");
    // The reset follows the write; the address stays, so nothing is asked.
    EXPECT_NE(SetValue("sysUpload"), nullptr);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// A value outside its field's range is refused as typed: 999 in an address part once became
// 99 (and the access point moved there), a blank first part 223, RTS 9999 became 2346. Now
// the field keeps what was typed, the message names the field and its range, the focus goes
// there, and nothing is sent.
TEST_F(SettingsDlgWrite, OutOfRangeValuesAreRefusedAsTyped) {
    // Returns a function that finds one part of an address control by index. Each case opens its
    // own dialog, so the field is looked up after opening.
    auto part = [](const char* pszControl, int nPart) {
        return [=](QWidget& dlg) { return Child<CIpAddressCtrl>(dlg, pszControl)->Field(nPart); };
    };
    const struct {
        const char* pszWhat;
        std::function<QLineEdit*(QWidget&)> fnField;
        const char* pszTyped;
        const char* pszMessage;
    } cases[] = {
        {"IP address 999", part("ipAddress", 3), "999",
         "IP address, part 4: 999 is outside the range 1 to 254. Correct it and apply again; "
         "nothing was written."},
        {"IP address ending in 0", part("ipAddress", 3), "0",
         "IP address, part 4: 0 is outside the range 1 to 254. Correct it and apply again; "
         "nothing was written."},
        {"IP address 224 first", part("ipAddress", 0), "224",
         "IP address, part 1: 224 is outside the range 1 to 223. Correct it and apply again; "
         "nothing was written."},
        {"IP address blank first", part("ipAddress", 0), "",
         "IP address, part 1 is empty. Type all four parts and apply again; nothing was "
         "written."},
        {"mask 255 last", part("ipMask", 3), "255",
         "Subnet mask, part 4: 255 is outside the range 0 to 254. Correct it and apply again; "
         "nothing was written."},
        {"gateway 300 first", part("gateway", 0), "300",
         "Gateway, part 1: 300 is outside the range 0 to 223. Correct it and apply again; "
         "nothing was written."},
        {"RTS 9999", [](QWidget& dlg) { return Child<CUpDownEdit>(dlg, "rtsThreshold")->Edit(); },
         "9999",
         "RTS threshold: 9999 is outside the range 0 to 2346. Correct it and apply again; "
         "nothing was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Each case gets a cleared message list and a new dialog. m_sets is not cleared, so any
        // earlier send would fail the check below.
        m_frontEnd.m_messages.clear();
        auto pDialog = Open(Config());
        QLineEdit* pField = c.fnField(*pDialog);
        // Typed key by key, as the user does: the third digit of 999 once went nowhere.
        pField->setFocus();
        // Select-all and Delete empty the part before typing, leaving it blank for the "" case.
        pField->selectAll();
        QTest::keyClick(pField, Qt::Key_Delete);
        QTest::keyClicks(pField, QLatin1String(c.pszTyped));
        // The typed text reached the field unchanged, including all three digits of 999.
        EXPECT_EQ(pField->text().toStdString(), c.pszTyped);
        Child<QPushButton>(*pDialog, "applyButton")->click();
        EXPECT_TRUE(m_sets.empty());
        EXPECT_NE(pDialog->result(), QDialog::Accepted);
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, c.pszMessage);
        EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));
        // Field refusals use the exclamation icon; the channel correction uses the error icon.
        EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(pField->text().toStdString(), c.pszTyped);
        QWidget* pFocus = pDialog->focusWidget();
        // Focus counts as on the field when it is the field itself, lies inside it, or is the
        // address control that contains the part.
        EXPECT_TRUE(pFocus == pField || pField->isAncestorOf(pFocus) ||
                    (pFocus && pFocus->isAncestorOf(pField)));
    }
}

// Settings that move the access point to another address ask first, naming it; No (the
// default) sends nothing and keeps the dialog as typed.
TEST_F(SettingsDlgWrite, ANewAddressIsAskedAboutFirst) {
    auto pDialog = Open(Config());
    auto* pLast = Child<CIpAddressCtrl>(*pDialog, "ipAddress")->Field(3);
    pLast->setText("9");
    Child<QPushButton>(*pDialog, "applyButton")->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText,
              "The access point's IP address changes from 127.0.0.2 to 127.0.0.9. After its "
              "restart it answers only at 127.0.0.9: stations and programs that reach it at "
              "127.0.0.2 lose it. Change the address to 127.0.0.9?");
    // Yes and No, with the second button (No) as default. With no answer queued nothing is sent
    // and the typed 9 stays.
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_TRUE(m_sets.empty());
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pLast->text(), "9");

    // The queued Yes answers the question, which is asked again on the second Apply, giving two
    // messages in all.
    m_frontEnd.m_answers = {IDYES};
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    const CSnmpVarBind* pIp = SetValue("operIPAddress");
    ASSERT_NE(pIp, nullptr);
    EXPECT_EQ(pIp->bytes, (std::vector<uint8_t>{127, 0, 0, 9}));
    // The outcome carries the address where the access point answers after its restart.
    EXPECT_EQ(pDialog->ApplyOutcome().m_strAddressAfterRestart, "127.0.0.9");
    EXPECT_EQ(m_frontEnd.m_messages.size(), 2u);

    // With DHCP on the address written is not where it answers: nothing to ask.
    m_frontEnd.m_messages.clear();
    CAPConfig dhcp = Config();
    dhcp.m_bDhcp = true;
    dhcp.m_strIpAddress = "127.0.0.7";
    auto pDhcp = Open(dhcp);
    Child<QPushButton>(*pDhcp, "applyButton")->click();
    EXPECT_EQ(pDhcp->result(), QDialog::Accepted);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// What Apply shows for each outcome, and whether the dialog ends: settings the rules
// refuse keep it open on their field with nothing sent; once something was sent it ends,
// failed or not, so that the list is searched again.
TEST_F(SettingsDlgWrite, ApplyShowsItsOutcome) {
    // One Apply outcome. fnEdit changes the dialog and strRefused names the object the agent
    // refuses. nMessage is the string whose text starts the one expected message, and bEnds says
    // whether the dialog is accepted. pszFocus names the field to correct, or is null when
    // something was sent.
    struct CCase {
        const char* pszName;
        std::function<void(QWidget&)> fnEdit;
        std::string strRefused;
        unsigned nMessage; // 0: none
        bool bEnds;
        const char* pszFocus; // the field to correct
    };
    // An empty SSID is refused before sending. A refused channel write or a refused sysUpload each
    // end the dialog with their failure message.
    const CCase cases[] = {
        {"EmptySsid", [](QWidget& dlg) { Child<QLineEdit>(dlg, "essid")->clear(); }, "",
         IDS_SSID_EMPTY, false, "essid"},
        {"WriteRefused", [](QWidget&) {}, "operChannelID", IDS_WRITE_SETTINGS_FAILED, true,
         nullptr},
        {"RestartRefused", [](QWidget&) {}, "sysUpload", IDS_RESET_FAILED, true, nullptr},
    };
    // The failure's text, then (once something was written) what the access point holds.
    const auto countStarting = [&](unsigned nId) {
        // Counts messages that start with the string's text; a failure message may go on to say
        // what the access point holds.
        const std::string strText = LoadString(nId);
        return std::count_if(
            m_frontEnd.m_messages.begin(), m_frontEnd.m_messages.end(),
            [&](const auto& message) { return message.strText.rfind(strText, 0) == 0; });
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The fixture is shared by the cases, so the sets, the messages and the refused object are
        // reset before each dialog opens.
        m_sets.clear();
        m_frontEnd.m_messages.clear();
        m_strRefused = c.strRefused;
        auto pDialog = Open(Config());
        c.fnEdit(*pDialog);
        Child<QPushButton>(*pDialog, "applyButton")->click();
        EXPECT_EQ(countStarting(c.nMessage), 1);
        EXPECT_EQ(pDialog->result() == QDialog::Accepted, c.bEnds);
        // Only a refusal by the rules is checked for no sending, the invalid-entry caption, the
        // exclamation icon and the focus on its field.
        if (c.pszFocus) {
            EXPECT_TRUE(m_sets.empty());
            EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));
            EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
            QWidget* pFocus = pDialog->focusWidget();
            QWidget* pField = pDialog->findChild<QWidget*>(QLatin1String(c.pszFocus));
            EXPECT_TRUE(pFocus == pField || (pField && pField->isAncestorOf(pFocus)));
        }
    }
}

// What the access point sent is shown on one line, control characters escaped. A name
// that holds control characters cannot be written back (nothing is sent until it is
// corrected); typed into, the field sends what it shows.
TEST_F(SettingsDlgWrite, DeviceTextIsShownEscapedAndAControlCharacterIsNotWritten) {
    // The version and the name hold escape and bell or CR and LF characters. The ESSID holds the
    // single byte 0xE9.
    CAPConfig config = Config("2.0\x1B]0;x\x07");
    config.m_strApName = "AP\r\n\x1B[2J";
    config.m_strEssid = "Caf\xE9";
    auto pDialog = Open(config);
    auto* pName = Child<QLineEdit>(*pDialog, "apName");
    // Control characters are shown as \r, \n or \x followed by two hex digits, so each field stays
    // on one line.
    EXPECT_EQ(pName->text(), QStringLiteral("AP\\r\\n\\x1B[2J"));
    // The byte 0xE9 is shown as the character that UTF-8 C3 A9 encodes.
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "essid")->text(), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(Child<QLineEdit>(*pDialog, "firmwareVersion")->text(),
              QStringLiteral("2.0\\x1B]0;x\\x07"));
    EXPECT_TRUE(pName->isEnabled());
    // The name as received still holds control characters, so Apply sends nothing, shows the
    // invalid-settings message once and puts the focus on the name.
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_TRUE(m_sets.empty());
    EXPECT_EQ(CountShown(IDS_SETTINGS_INVALID), 1);
    EXPECT_EQ(pDialog->focusWidget(), pName);
    EXPECT_NE(pDialog->result(), QDialog::Accepted);

    pName->setFocus();
    // Moves the cursor to the end without selecting, so "!" is appended rather than replacing the
    // text.
    pName->end(false);
    QTest::keyClicks(pName, QStringLiteral("!"));
    EXPECT_EQ(pName->text(), QStringLiteral("AP\\r\\n\\x1B[2J!"));
    Child<QPushButton>(*pDialog, "applyButton")->click();
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    // Once typed into, the name is written as shown, backslashes and all. The ESSID still goes
    // back as its original single byte.
    EXPECT_EQ(SetText("operAccessPointName"), "AP\\r\\n\\x1B[2J!");
    EXPECT_EQ(SetText("operESSID"), "Caf\xE9");
}

// --- against the simulator ----------------------------------------------------------------

namespace {
using SettingsDlgSim = SimFixture;
} // namespace

TEST_F(SettingsDlgSim, ApplyChangesSsidAndChannelOfTheAccessPoint) {
    // Reads the simulator's record through a fresh connection so the dialog starts from what the
    // access point holds.
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CAPConfig before = ReadConfig();
    CAPSettingsDlg dialog(Session(), m_host.Host());
    dialog.SetFromConfig(before);
    dialog.InitDialog();
    SaveScreenshot(dialog, "settings.png");
    dialog.findChild<QLineEdit*>("essid")->setText("lab-net");
    auto* pChannel = dialog.findChild<CUpDownEdit*>("channel");
    pChannel->Edit()->clear();
    // Channel 3 is typed key by key, as a user would, and Apply shows no message.
    QTest::keyClicks(pChannel, "3");
    dialog.findChild<QPushButton*>("applyButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    // The restart after Apply drops the session, so the test reconnects and reads again. Only the
    // SSID and the channel changed; the other fields kept their values.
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
    CAPSettingsDlg dialog(Session(), m_host.Host());
    dialog.SetFromConfig(ReadConfig());
    dialog.InitDialog();
    // The script answers the nested dialog the button runs: it fills both password fields with the
    // same text and accepts.
    m_host.m_scripts.push_back([](QDialog& nested) {
        auto& password = dynamic_cast<CPasswordDlg&>(nested);
        password.findChild<QLineEdit*>("newPassword")->setText("s3cret");
        password.findChild<QLineEdit*>("confirmPassword")->setText("s3cret");
        SaveScreenshot(password, "password.png");
        password.accept();
        return password.result();
    });
    dialog.findChild<QPushButton*>("passwordButton")->click();
    // The host records the class name of each nested dialog; exactly one, the password dialog,
    // ran.
    EXPECT_EQ(m_host.m_runDialogs, std::vector<std::string>{"orvan::CPasswordDlg"});
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    CFixedPasswords old("vindle");
    // The old password is now refused with write access, and the new one opens the access point.
    EXPECT_EQ(
        OpenAccessPoint(Session(), {"127.0.0.4", EAccess::Write, FirmwareVersionOf(2, 0), {}}, old)
            .m_eFailure,
        EFailure::PasswordRefused);
    EXPECT_TRUE(Reconnect("127.0.0.4", "s3cret"));
}

// The password button is offered as the menu's command is: for new firmware opened with
// its password. Firmware 1.3 has no password to change, even one whose default community
// was changed.
TEST_F(SettingsDlgSim, PasswordButtonIsGatedAsTheMenuCommand) {
    // Restarts the simulator with three access points: 1.3 with no password, 2.0, and 1.3 with a
    // password set.
    m_sim.Stop();
    ASSERT_TRUE(
        m_sim.Start({"--duration", "120", "--ap", "127.0.0.2,firmware=1.3", "--ap",
                     "127.0.0.4,firmware=2.0", "--ap", "127.0.0.5,firmware=1.3,password=secret"},
                    m_nPort, m_nTftpPort));
    struct {
        const char* pszAddress;
        const char* pszPassword;
        bool bOffered;
    } const cases[] = {
        {"127.0.0.2", "", false}, {"127.0.0.5", "secret", false}, {"127.0.0.4", "vindle", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAddress);
        ASSERT_TRUE(Reconnect(c.pszAddress, c.pszPassword));
        CAPSettingsDlg dialog(Session(), m_host.Host());
        dialog.SetFromConfig(ReadConfig());
        dialog.InitDialog();
        EXPECT_EQ(dialog.findChild<QPushButton*>("passwordButton")->isEnabled(), c.bOffered);
        // Each dialog's title ends with the address it was opened at.
        EXPECT_TRUE(dialog.windowTitle().endsWith(QLatin1String(c.pszAddress)));
    }
}
