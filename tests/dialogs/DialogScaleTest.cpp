// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog at the scale the process runs at (QT_SCALE_FACTOR; ctest runs this at 1.0,
// 1.5 and 2.0): no field or label is narrower than the text it shows needs.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "DialogTestSupport.h"
#include "common/FirmwareVersion.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "snmp/ApTypes.h"
#include "wep/WepKeys.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Only CheckFits is added; the session and the recording host come from DialogFixture.
struct DialogScale : DialogFixture {
    // Shows the dialog laid out as the user first sees it and checks what it holds.
    static void CheckFits(QDialog& dialog) {
        // The dialog's object name goes into every failure below, so a report says which dialog it
        // came from.
        SCOPED_TRACE(dialog.objectName().toStdString());
        dialog.show();
        // Widgets get their final sizes only once the window is exposed, with a 5000 ms limit;
        // processEvents then runs the layout work still queued.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
        QApplication::processEvents();
        for (const QLineEdit* pEdit : dialog.findChildren<QLineEdit*>()) {
            // A hidden or empty field has no text to cut off, so it is not checked.
            if (!pEdit->isVisible() || pEdit->text().isEmpty())
                continue;
            SCOPED_TRACE(pEdit->objectName().toStdString() + " " + pEdit->text().toStdString());
            // FieldWidthFor is the width the dialogs themselves need for this text in this field,
            // so field and dialog code are measured the same way.
            EXPECT_GE(pEdit->width(), FieldWidthFor(pEdit, pEdit->text()));
        }
        for (const QLabel* pLabel : dialog.findChildren<QLabel*>()) {
            if (!pLabel->isVisible() || pLabel->text().isEmpty())
                continue;
            SCOPED_TRACE(pLabel->text().toStdString());
            // The height must hold the text as wrapped at the width the label actually got, so a
            // label narrowed by the layout must grow taller.
            EXPECT_GE(pLabel->width(), pLabel->minimumSizeHint().width());
            EXPECT_GE(pLabel->height(), pLabel->heightForWidth(pLabel->width()));
        }
        // Every visible button is checked, even one without text, against its own minimum size
        // hint.
        for (const QAbstractButton* pButton : dialog.findChildren<QAbstractButton*>()) {
            if (!pButton->isVisible())
                continue;
            SCOPED_TRACE(pButton->text().toStdString());
            EXPECT_GE(pButton->width(), pButton->minimumSizeHint().width());
        }
    }
};

} // namespace

TEST_F(DialogScale, EveryDialogShowsItsTextsWhole) {
    // The scale goes into the trace, so a failure at 1.5 can be told apart from one at 2.0 or 1.0.
    SCOPED_TRACE("scale " + qEnvironmentVariable("QT_SCALE_FACTOR", "1").toStdString());
    CAPConfig config;
    config.m_strFirmwareVersion = "1.4g.12";
    config.m_nRegDomain = 0x30;
    config.m_nChannel = 11;
    config.m_strEssid = "orvan";
    config.m_strApName = "AP";
    config.m_strMacAddress = "00:90:D1:00:00:04";
    // Three-digit groups give the address fields their longest text, fifteen characters.
    config.m_strIpAddress = "127.255.255.254";
    config.m_strIpMask = "255.255.255.254";
    config.m_strGateway = "127.255.255.1";
    config.m_nRtsThreshold = 2346;
    config.m_eWepMode = EWepMode::Bits128;
    config.m_nAssociatedStations = 128;
    CAPSettingsDlg settings(Session(), m_host.Host());
    settings.SetFromConfig(config);
    settings.InitDialog();
    CheckFits(settings);

    CPrivacyDlg privacy(Session(), m_host.Host());
    privacy.SetInputs(ParseFirmwareVersion("2.0"), EWepMode::Bits64, 1);
    privacy.InitDialog();
    CheckFits(privacy);

    CMacAccessDlg mac(Session(), m_host.Host());
    mac.InitDialog();
    CheckFits(mac);

    CUpgradeDlg upgrade(Session(), m_host.Host());
    upgrade.SetAccessPoint("127.255.255.254", "1.4g.12");
    upgrade.InitDialog();
    CheckFits(upgrade);

    // These three are checked as their constructors leave them, without InitDialog; the prompt is
    // given only an address to show.
    CPasswordDlg password(Session(), m_host.Host());
    CheckFits(password);
    CPasswordPromptDlg prompt("127.255.255.254");
    CheckFits(prompt);
    COpenAddressDlg address;
    CheckFits(address);
}
