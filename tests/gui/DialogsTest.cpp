// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "GuiTestSupport.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordPromptDlg.h"

using namespace orvan;
using namespace orvan::test;

using DialogsTest = GuiTest;

// A part keeps what is typed, also outside its range ("224" once became "22" and opened
// another address); OK waits for it to be corrected, and a line names the part and range.
TEST_F(DialogsTest, OpenAddressFieldsKeepWhatIsTypedAndOkWaitsForTheirRanges) {
    struct {
        int nField;
        const char* szTyped;
        const char* szKept; // what the field holds after typing
        const char* szHint; // empty: OK is offered
    } const cases[] = {
        {0, "224", "224", "Part 1 of the address must be from 1 to 223."},
        {0, "0", "0", "Part 1 of the address must be from 1 to 223."},
        {0, "223", "223", ""},
        {1, "256", "256", "Part 2 of the address must be from 0 to 255."},
        {1, "255", "255", ""},
        {3, "255", "255", "Part 4 of the address must be from 0 to 254."}, // no broadcast host
        {3, "254", "254", ""},
        {2, "1a2", "12", ""}, // digits only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szTyped);
        COpenAddressDlg dlg;
        CIpAddressCtrl& address = *dlg.m_ctlAddress;
        auto* pOk = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* pHint = dlg.findChild<QLabel*>(QStringLiteral("rangeHint"));
        ASSERT_NE(pHint, nullptr);
        ASSERT_TRUE(address.SetAddress(QStringLiteral("127.0.0.3")));
        QLineEdit* pField = address.Field(c.nField);
        pField->clear();
        QTest::keyClicks(pField, QString::fromLatin1(c.szTyped));
        EXPECT_EQ(pField->text().toStdString(), c.szKept);
        const bool bOffered = *c.szHint == '\0';
        EXPECT_EQ(pOk->isEnabled(), bOffered);
        EXPECT_EQ(pHint->isHidden(), bOffered);
        if (!bOffered) {
            EXPECT_EQ(pHint->text().toStdString(), c.szHint);
            dlg.accept();
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        }
    }
}

TEST_F(DialogsTest, OpenAddressNeedsAllFourFields) {
    COpenAddressDlg dlg;
    auto* pOk = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(pOk->isEnabled());
    const char* const szParts[] = {"127", "0", "0", "3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(pOk->isEnabled());
        dlg.m_ctlAddress->Field(i)->setText(QString::fromLatin1(szParts[i]));
    }
    EXPECT_TRUE(pOk->isEnabled());
    pOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strAddress, "127.0.0.3");

    // A dot moves on to the next field; Backspace in an empty field goes back.
    COpenAddressDlg typed;
    typed.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typed));
    typed.m_ctlAddress->Field(0)->setFocus();
    for (QChar c : QStringLiteral("10.1.2.3"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    EXPECT_EQ(typed.m_ctlAddress->Address().toStdString(), "10.1.2.3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), typed.m_ctlAddress->Field(2));
}

TEST_F(DialogsTest, PasswordPromptIsMaskedAndShort) {
    CPasswordPromptDlg dlg;
    EXPECT_TRUE(dlg.m_ctlPassword->text().isEmpty());
    EXPECT_EQ(dlg.m_ctlPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dlg.m_ctlPassword, QStringLiteral("0123456789abcdefXYZ"));
    dlg.accept();
    EXPECT_EQ(dlg.m_strPassword, "0123456789abcdef");
}

TEST_F(DialogsTest, ScriptedFrontEndNeverBlocks) {
    // No script and no answer: Cancel and No, at once.
    CPasswordPromptDlg dlg;
    EXPECT_EQ(m_frontEnd.ExecDialog(dlg), QDialog::Rejected);
    EXPECT_EQ(m_frontEnd.MessageBox("q", "c", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(m_frontEnd.MessageBox("q", "c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(m_frontEnd.MessageBox("m", "", MB_OK), IDOK);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 3u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[2].strCaption, "OrvanAP");
}

// A question whose Yes destroys (MB_DEFBUTTON2) has No, or Cancel, for Enter and Escape.
TEST_F(DialogsTest, DestructiveQuestionsDefaultToNo) {
    struct {
        unsigned nStyle;
        QMessageBox::StandardButton eDefault;
    } const cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::No},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStyle);
        const std::unique_ptr<QMessageBox> pBox = m_frontEnd.CreateMessageBox("q", "c", c.nStyle);
        ASSERT_NE(pBox->button(c.eDefault), nullptr);
        EXPECT_EQ(pBox->defaultButton(), pBox->button(c.eDefault));
        EXPECT_EQ(pBox->escapeButton(), pBox->button(c.eDefault));
        EXPECT_EQ(pBox->icon(), QMessageBox::Question);
    }
    // Other questions leave the choice to the platform.
    EXPECT_EQ(m_frontEnd.CreateMessageBox("q", "c", MB_YESNO)->defaultButton(), nullptr);
}

// A wait that begins in a dialog shows its own Cancel at the dialog's foot, as the status
// bar's is behind the dialog: it ends the wait, while the dialog's other buttons take no
// click. The wait's end takes it away; a wait that cannot be cancelled shows none.
TEST_F(DialogsTest, AWaitInADialogCanBeCancelledThere) {
    QDialog dialog;
    dialog.resize(420, 240);
    auto* pLayout = new QVBoxLayout(&dialog);
    auto* pOk = new QPushButton(QStringLiteral("OK"), &dialog);
    pLayout->addWidget(pOk);
    int nOkClicks = 0;
    QObject::connect(pOk, &QPushButton::clicked, [&] { ++nOkClicks; });
    CWaitProgress progress;
    progress.m_strAddress = "127.0.0.9";
    progress.m_nAttempt = 2;
    progress.m_nAttempts = 4;
    progress.m_bCancellable = true;
    bool bRan = false;
    m_frontEnd.m_dialogScripts.push_back([&](QDialog& shown) {
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        m_frontEnd.BeginWait(progress);
        auto* pPanel = shown.findChild<QWidget*>(QStringLiteral("waitPanel"));
        auto* pCancel = shown.findChild<QPushButton*>(QStringLiteral("waitCancel"));
        ASSERT_NE(pPanel, nullptr);
        ASSERT_NE(pCancel, nullptr);
        EXPECT_TRUE(pPanel->isVisible());
        EXPECT_EQ(pPanel->geometry().bottom(), shown.height() - 1);
        EXPECT_EQ(shown.findChild<QLabel*>(QStringLiteral("waitText"))->text().toStdString(),
                  CGuiFrontEnd::WaitText(progress));
        QTest::mouseClick(pOk, Qt::LeftButton);
        EXPECT_EQ(nOkClicks, 0);
        EXPECT_FALSE(m_frontEnd.IsCancelRequested());
        QTest::mouseClick(pCancel, Qt::LeftButton);
        EXPECT_TRUE(m_frontEnd.IsCancelRequested());
        m_frontEnd.EndWait();
        EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("waitPanel")), nullptr);

        progress.m_bCancellable = false;
        m_frontEnd.BeginWait(progress);
        EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("waitPanel")), nullptr);
        m_frontEnd.EndWait();
        bRan = true;
    });
    m_frontEnd.ExecDialog(dialog);
    EXPECT_TRUE(bRan);
    // Once the wait is over the dialog's buttons work again.
    QTest::mouseClick(pOk, Qt::LeftButton);
    EXPECT_EQ(nOkClicks, 1);
}
