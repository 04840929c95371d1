// SPDX-License-Identifier: GPL-3.0-or-later
// Apply Settings to Selected: the checked fields make the template, and Review... waits,
// saying why, while a checked field cannot be written.

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "DialogTestSupport.h"
#include "dialogs/ApplyTemplateDlg.h"
#include "dialogs/DeviceTextEdit.h"
#include "rules/PrivacyRules.h"

using namespace orvan;
using namespace orvan::test;

TEST(ApplyTemplateDlg, ReviewWaitsForWhatCannotBeWrittenAndSaysWhy) {
    // A Qt application object must exist before any widget is built.
    TestApplication();
    struct {
        const char* szName;
        std::function<void(CApplyTemplateDlg&)> fill;
        const char* szProblem; // empty: Review... goes
    } const cases[] = {
        {"nothing checked", [](CApplyTemplateDlg&) {}, "Check at least one setting."},
        {"an empty SSID", [](CApplyTemplateDlg& d) { d.m_chkSsid->setChecked(true); },
         "Type the SSID the access points are to have."},
        {"64-bit WEP sending with a key nobody typed",
         [](CApplyTemplateDlg& d) {
             // Keys are indexed from 0 while the messages count from 1, so filling only
             // m_ctlKeys[1] leaves key 1, the one sent with, empty.
             d.m_chkWep->setChecked(true);
             d.m_ctlWepMode->setCurrentIndex(WEP_INDEX_64);
             d.m_radKeys->setChecked(true);
             d.m_ctlKeys[1]->setText("0123456789");
         },
         "Type key 1: the access points send with it."},
        {"a short 64-bit key",
         [](CApplyTemplateDlg& d) {
             d.m_chkWep->setChecked(true);
             d.m_ctlWepMode->setCurrentIndex(WEP_INDEX_64);
             d.m_radKeys->setChecked(true);
             // Four digits where 64-bit WEP needs ten.
             d.m_ctlKeys[0]->setText("0123");
         },
         "Key 1 needs 10 hexadecimal digits."},
        {"128-bit WEP without a pass phrase",
         [](CApplyTemplateDlg& d) {
             d.m_chkWep->setChecked(true);
             d.m_ctlWepMode->setCurrentIndex(WEP_INDEX_128);
         },
         "Type the pass phrase the WEP keys are made from."},
        {"a MAC table line that is no address",
         [](CApplyTemplateDlg& d) {
             d.m_chkMacTable->setChecked(true);
             d.m_ctlMacTable->setPlainText("00-90-D1-00-00-01\nnot a mac");
         },
         "Line 2 of the MAC table is no MAC address (00-90-D1-00-00-01)."},
        {"a MAC table naming one address twice",
         [](CApplyTemplateDlg& d) {
             d.m_chkMacTable->setChecked(true);
             // The colon, lower-case spelling of the same address counts as a duplicate, so the
             // lines are compared as parsed addresses, not as text.
             d.m_ctlMacTable->setPlainText("00-90-D1-00-00-01\n00:90:d1:00:00:01");
         },
         "Line 2 of the MAC table names an address twice."},
        {"a MAC table line that names no station",
         [](CApplyTemplateDlg& d) {
             d.m_chkMacTable->setChecked(true);
             // The broadcast address reads as a MAC address but is refused because it names no
             // station.
             d.m_ctlMacTable->setPlainText("00-90-D1-00-00-01\nFF-FF-FF-FF-FF-FF");
         },
         "Line 2 of the MAC table: FF-FF-FF-FF-FF-FF (broadcast) and 00-00-00-00-00-00 name no "
         "station: the MAC table takes neither."},
        {"WEP off alone", [](CApplyTemplateDlg& d) { d.m_chkWep->setChecked(true); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh dialog for each case, so no checked box or typed text carries over from the case
        // before.
        CApplyTemplateDlg dlg(2);
        c.fill(dlg);
        EXPECT_EQ(dlg.Problem().toStdString(), c.szProblem);
        // Review... is enabled exactly when Problem() is empty.
        EXPECT_EQ(dlg.m_btnReview->isEnabled(), *c.szProblem == '\0');
        // The result is set to Rejected first, so Accepted can only come from accept() itself;
        // while there is a problem, accept() must leave it Rejected.
        dlg.setResult(QDialog::Rejected);
        dlg.accept();
        EXPECT_EQ(dlg.result(), *c.szProblem == '\0' ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Only what is checked goes into the template, as typed.
TEST(ApplyTemplateDlg, TheCheckedFieldsMakeTheTemplate) {
    TestApplication();
    CApplyTemplateDlg dlg(3);
    dlg.m_ctlSsid->setText("shared"); // typed but not checked: not sent
    dlg.m_chkChannel->setChecked(true);
    dlg.m_ctlChannel->setValue(3);
    dlg.m_chkMacFilter->setChecked(true);
    dlg.m_ctlMacFilter->setCurrentIndex(1);
    dlg.m_chkMacTable->setChecked(true);
    // The blank line and the trailing newline are dropped, and the colon spelling reads as the
    // same bytes as the dash spelling.
    dlg.m_ctlMacTable->setPlainText("00-90-D1-00-00-01\n\n00:90:d1:00:00:02\n");
    dlg.m_chkWep->setChecked(true);
    dlg.m_ctlWepMode->setCurrentIndex(WEP_INDEX_128);
    dlg.m_ctlPassPhrase->setText("a phrase");
    ASSERT_TRUE(dlg.m_btnReview->isEnabled()) << dlg.Problem().toStdString();
    // Clicking Review... takes the same path as accept() and, with no problem, leaves the dialog
    // Accepted.
    dlg.m_btnReview->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    const CSettingsTemplate& t = dlg.Template();
    // Unchecked fields stay empty optionals; the SSID is one of them even though text was typed.
    EXPECT_FALSE(t.m_strSsid);
    EXPECT_FALSE(t.m_obSsidBroadcast);
    EXPECT_FALSE(t.m_onRtsThreshold);
    EXPECT_EQ(t.m_onChannel, 3);
    // Combo index 1 of the MAC filter gives false.
    EXPECT_EQ(t.m_obMacFilterOn, false);
    ASSERT_TRUE(t.m_macTable);
    EXPECT_EQ(*t.m_macTable, (std::vector<CMacAddress>{{0x00, 0x90, 0xD1, 0x00, 0x00, 0x01},
                                                       {0x00, 0x90, 0xD1, 0x00, 0x00, 0x02}}));
    ASSERT_TRUE(t.m_privacy);
    EXPECT_EQ(t.m_privacy->m_nModeIndex, WEP_INDEX_128);
    EXPECT_TRUE(t.m_privacy->m_bPassPhraseMode);
    EXPECT_EQ(t.m_privacy->m_strPassPhrase, "a phrase");
    // In pass-phrase mode the template sends with key 1, although no key was picked.
    EXPECT_EQ(t.m_privacy->m_nDefaultKeyId, 1);
}
