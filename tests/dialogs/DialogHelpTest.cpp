// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog's help: its Help button and F1 open the dialog's own topic.

#include <functional>
#include <memory>

#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "common/FirmwareVersion.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/ApplyTemplateDlg.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "res/resource.h"
#include "snmp/ApTypes.h"

using namespace orvan;
using namespace orvan::test;

namespace {

struct CHelpCase {
    const char* pszName;
    std::function<std::unique_ptr<QDialog>(DialogFixture&)> open;
    unsigned nTopic;
};

// Google Test finds this overload by argument-dependent lookup and prints the case's name in
// failure output, instead of the raw bytes of the struct with its std::function inside.
void PrintTo(const CHelpCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

// Each parameter gets a fresh fixture, so m_host.m_helpTopics starts empty for every case and the
// exact-vector checks below hold.
struct DialogHelp : DialogFixture, testing::WithParamInterface<CHelpCase> {};

// The configuration is handed over with SetFromConfig before InitDialog, the same inputs-first
// order the other openers keep with SetInputs and SetAccessPoint.
std::unique_ptr<QDialog> OpenSettings(DialogFixture& fixture) {
    CAPConfig config;
    config.m_strFirmwareVersion = "2.0";
    config.m_nRegDomain = 0x10;
    config.m_nChannel = 6;
    config.m_strEssid = "orvan";
    config.m_strApName = "AP";
    config.m_strMacAddress = "00:90:D1:00:00:04";
    config.m_strIpAddress = "127.0.0.4";
    config.m_strIpMask = "255.0.0.0";
    config.m_strGateway = "127.0.0.1";
    config.m_nRtsThreshold = 512;
    config.m_eWepMode = EWepMode::Off;
    // The dialog gets the recording host, so its help requests land in m_host.m_helpTopics through
    // host.fnHelp.
    auto pDialog = std::make_unique<CAPSettingsDlg>(fixture.Session(), fixture.m_host.Host());
    pDialog->SetFromConfig(config);
    pDialog->InitDialog();
    return pDialog;
}

std::unique_ptr<QDialog> OpenPrivacy(DialogFixture& fixture) {
    auto pDialog = std::make_unique<CPrivacyDlg>(fixture.Session(), fixture.m_host.Host());
    pDialog->SetInputs(ParseFirmwareVersion("2.0"), EWepMode::Bits64, 1);
    pDialog->InitDialog();
    return pDialog;
}

// No InitDialog here, so the help button must already exist once the constructor returns.
std::unique_ptr<QDialog> OpenPassword(DialogFixture& fixture) {
    return std::make_unique<CPasswordDlg>(fixture.Session(), fixture.m_host.Host());
}

// With nothing open, as the MAC access control tests open it.
std::unique_ptr<QDialog> OpenMacAccess(DialogFixture& fixture) {
    auto pDialog = std::make_unique<CMacAccessDlg>(fixture.Session(), fixture.m_host.Host());
    pDialog->InitDialog();
    return pDialog;
}

std::unique_ptr<QDialog> OpenUpgrade(DialogFixture& fixture) {
    auto pDialog = std::make_unique<CUpgradeDlg>(fixture.Session(), fixture.m_host.Host());
    pDialog->SetAccessPoint("127.0.0.4", "2.0");
    pDialog->InitDialog();
    return pDialog;
}

// Built on an empty, default-constructed outcome and without InitDialog.
std::unique_ptr<QDialog> OpenHistory(DialogFixture& fixture) {
    return std::make_unique<CHistoryDlg>(fixture.Session(), CHistoryOutcome{},
                                         fixture.m_host.Host());
}

// This dialog takes no session, only the number and the host.
std::unique_ptr<QDialog> OpenApplyTemplate(DialogFixture& fixture) {
    return std::make_unique<CApplyTemplateDlg>(2, fixture.m_host.Host());
}

} // namespace

TEST_P(DialogHelp, ButtonAndF1OpenTheDialogsTopic) {
    const CHelpCase& c = GetParam();
    const std::unique_ptr<QDialog> pDialog = c.open(*this);
    // Each dialog must name its help button "helpButton"; the ASSERT stops the case before a null
    // pointer would be clicked.
    QPushButton* pHelp = pDialog->findChild<QPushButton*>("helpButton");
    ASSERT_NE(pHelp, nullptr);
    pHelp->click();
    // Comparing with a one-element vector shows the click asked exactly once, and for this topic
    // alone.
    EXPECT_EQ(m_host.m_helpTopics, std::vector<unsigned>{c.nTopic});

    pDialog->show();
    pDialog->activateWindow();
    // F1 is sent only once the shown dialog is the active window, as a user's key press would
    // reach it; if it never becomes active the case stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog.get()));
    QTest::keyClick(pDialog.get(), Qt::Key_F1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // two equal entries mean F1 added exactly one more request.
    EXPECT_EQ(m_host.m_helpTopics, (std::vector<unsigned>{c.nTopic, c.nTopic}));
}

// The name generator makes pszName the case's suffix, so names must stay unique and use only
// letters, digits and underscores; History and ApplyTemplate both expect IDH_CHANGES.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogHelp,
    testing::Values(CHelpCase{"Settings", OpenSettings, IDH_AP_SETTINGS},
                    CHelpCase{"Privacy", OpenPrivacy, IDH_PRIVACY},
                    CHelpCase{"Password", OpenPassword, IDH_CHANGE_PASSWORD},
                    CHelpCase{"MacAccess", OpenMacAccess, IDH_MAC_ACCESS},
                    CHelpCase{"Upgrade", OpenUpgrade, IDH_FIRMWARE_UPGRADE},
                    CHelpCase{"History", OpenHistory, IDH_CHANGES},
                    CHelpCase{"ApplyTemplate", OpenApplyTemplate, IDH_CHANGES}),
    [](const testing::TestParamInfo<CHelpCase>& testInfo) { return testInfo.param.pszName; });
