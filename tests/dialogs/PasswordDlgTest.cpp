// SPDX-License-Identifier: GPL-3.0-or-later
// The change password dialog: both entries must match and not be empty.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "dialogs/PasswordDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Fixture that gives each test a fresh dialog and finds both entries by object name; SetUp fails
// the test if either is missing, so later steps can use the pointers without checks.
struct PasswordDlg : DialogFixture {
    std::unique_ptr<CPasswordDlg> m_pDialog;
    QLineEdit* m_pNew = nullptr;
    QLineEdit* m_pConfirm = nullptr;

    void SetUp() override {
        DialogFixture::SetUp();
        m_pDialog = std::make_unique<CPasswordDlg>(Session(), m_host.Host());
        m_pNew = m_pDialog->findChild<QLineEdit*>("newPassword");
        m_pConfirm = m_pDialog->findChild<QLineEdit*>("confirmPassword");
        ASSERT_TRUE(m_pNew && m_pConfirm);
        // Shown (not modal), so that Enter finds the default button.
        m_pDialog->show();
    }
    // Clears both entries first so each call sets the whole text, then sends keystrokes one by
    // one, so the fields' own input limits apply as they would to a user.
    void Type(const QString& strNew, const QString& strConfirm) {
        m_pNew->clear();
        m_pConfirm->clear();
        QTest::keyClicks(m_pNew, strNew);
        QTest::keyClicks(m_pConfirm, strConfirm);
    }
};

} // namespace

// Return presses the default button, and "Secret" against "secret" counts as a mismatch, so
// exactly one exclamation box appears and the dialog is not accepted.
TEST_F(PasswordDlg, EntriesThatDifferInCaseAreRefused) {
    Type("Secret", "secret");
    QTest::keyClick(m_pDialog.get(), Qt::Key_Return);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_PASSWORDS_DIFFER));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_PASSWORD_CAPTION));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_NE(m_pDialog->result(), QDialog::Accepted);
    // The repeated entry is selected for typing again.
    EXPECT_EQ(m_pDialog->focusWidget(), m_pConfirm);
    EXPECT_EQ(m_pConfirm->selectedText(), "secret");
}

// Calls accept() directly with both entries still empty, skipping the buttons, so the empty check
// alone must refuse it under the same caption.
TEST_F(PasswordDlg, EmptyEntriesAreRefused) {
    m_pDialog->accept();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_PASSWORD_EMPTY));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_PASSWORD_CAPTION));
    EXPECT_NE(m_pDialog->result(), QDialog::Accepted);
}

// Seventeen characters typed leave sixteen, with the "X" dropped, which then match the confirm
// entry, so OK accepts with no message.
TEST_F(PasswordDlg, SixteenCharactersAreTakenAndNoMore) {
    Type("0123456789abcdefX", "0123456789abcdef");
    EXPECT_EQ(m_pNew->text(), "0123456789abcdef");
    m_pDialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_EQ(m_pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDialog->ConfirmedPassword(), "0123456789abcdef");
}

// Escape rejects even when the entries match, and shows no message.
TEST_F(PasswordDlg, EscapeCancels) {
    Type("abc", "abc");
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_pDialog->result(), QDialog::Rejected);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}
