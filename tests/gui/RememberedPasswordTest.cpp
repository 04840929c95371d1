// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords remembered in the keyring: the prompt's box, opening without a prompt, a refused
// one forgotten, Forget Password on the row, and the fleet's prompt for the rest. Most run
// with a store in memory; the Keyring suites run under tests/gui/keyring_test.sh against a
// real Secret Service in a D-Bus session of their own, or with no session bus at all.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidgetItem>

#include "GuiTestSupport.h"
#include "app/KeychainPasswordStore.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// What the prompt showed of the keyring's box.
struct CShownBox {
    bool bShown = false;
    bool bEnabled = false;
    std::string strToolTip;
    std::string strWhy;
};

class RememberedPasswordTest : public ListedGuiTest {
protected:
    // The store's key of a listed access point.
    std::string KeyOf(const std::string& strIp) const {
        return PasswordStoreKey(Item(RowOf(strIp))->text(COrvanAPView::COLUMN_MAC).toStdString())
            .value_or("");
    }
    // The next prompt gets this password, the box ticked or not; what it showed is kept.
    void AnswerPrompt(const std::string& strPassword, bool bRemember) {
        m_frontEnd.m_dialogScripts.push_back([this, strPassword, bRemember](QDialog& dialog) {
            auto& prompt = dynamic_cast<CPasswordPromptDlg&>(dialog);
            m_box = {!prompt.m_ctlRemember->isHidden(), prompt.m_ctlRemember->isEnabled(),
                     prompt.m_ctlRemember->toolTip().toStdString(),
                     prompt.m_ctlRememberWhy->isHidden()
                         ? std::string()
                         : prompt.m_ctlRememberWhy->text().toStdString()};
            EXPECT_FALSE(prompt.m_ctlRemember->isChecked()) << "ticked from the start";
            prompt.m_ctlPassword->setText(QString::fromStdString(strPassword));
            if (bRemember)
                prompt.m_ctlRemember->click();
            prompt.accept();
        });
    }
    std::size_t Prompts() const {
        return static_cast<std::size_t>(std::count(m_frontEnd.m_shownDialogs.begin(),
                                                   m_frontEnd.m_shownDialogs.end(),
                                                   std::string("orvan::CPasswordPromptDlg")));
    }
    // The program closed and started again: what it knew of the keyring in its run is gone.
    void RestartApp() {
        m_pApp->ExitInstance(0);
        m_pApp.reset();
        StartApp();
        ASSERT_TRUE(WaitForList(3));
    }
    bool ForgetEnabled(const std::string& strIp) {
        Click(RowOf(strIp));
        return Frame().Action(ID_FORGET_PASSWORD)->isEnabled();
    }
    std::string Status() const { return Frame().StatusText().toStdString(); }

    CShownBox m_box;
};

} // namespace

TEST_F(RememberedPasswordTest, ATickedPasswordOpensTheNextRunWithoutAPrompt) {
    const std::string strKey = KeyOf("127.0.0.4");
    ASSERT_FALSE(strKey.empty());
    EXPECT_FALSE(ForgetEnabled("127.0.0.4"));

    AnswerPrompt("vindle", true);
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_TRUE(m_box.bShown);
    EXPECT_TRUE(m_box.bEnabled);
    EXPECT_EQ(m_box.strWhy, "");
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_EQ(Status(), "127.0.0.4 is open. Its password is remembered in the keyring.");
    EXPECT_EQ(m_passwordStore.m_passwords[strKey], "vindle");
    EXPECT_TRUE(ForgetEnabled("127.0.0.4"));
    // Never in the settings file.
    QFile settings(SettingsFile());
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settings.readAll().contains("vindle"));
    }

    // An unticked box keeps nothing.
    AnswerPrompt("vindle", false);
    DoubleClick(RowOf("127.0.0.3"));
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.3");
    EXPECT_EQ(m_passwordStore.m_passwords.count(KeyOf("127.0.0.3")), 0u);

    RestartApp();
    const std::size_t nPrompts = Prompts();
    EXPECT_TRUE(ForgetEnabled("127.0.0.4"));
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(Prompts(), nPrompts);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_EQ(Status(), "127.0.0.4 is open.");
}

TEST_F(RememberedPasswordTest, ARefusedPasswordIsForgottenAndAskedFor) {
    const std::string strKey = KeyOf("127.0.0.4");
    m_passwordStore.m_passwords[strKey] = "wrong";
    AnswerPrompt("vindle", false);
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(Prompts(), 1u);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_EQ(m_passwordStore.m_passwords.count(strKey), 0u);
    EXPECT_FALSE(ForgetEnabled("127.0.0.4"));

    // Refused, and the prompt that follows cancelled: the status bar says it was forgotten.
    m_passwordStore.m_passwords[strKey] = "wrong";
    DoubleClick(RowOf("127.0.0.2"));
    CancelNextDialog();
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(Status(), "No access point is open. The remembered password was refused; it is "
                        "forgotten.");
    EXPECT_EQ(m_passwordStore.m_passwords.count(strKey), 0u);
}

// A password changed from the program replaces the remembered one, so the next open is not
// refused; an access point with none remembered gets none.
TEST_F(RememberedPasswordTest, AChangedPasswordReplacesTheRememberedOne) {
    const auto changePassword = [this](const char* szNew) {
        m_frontEnd.m_dialogScripts.push_back([szNew](QDialog& dialog) {
            auto& dlg = dynamic_cast<CPasswordDlg&>(dialog);
            dlg.findChild<QLineEdit*>(QStringLiteral("newPassword"))->setText(szNew);
            dlg.findChild<QLineEdit*>(QStringLiteral("confirmPassword"))->setText(szNew);
            dlg.accept();
        });
        Frame().Action(ID_CHANGE_PASSWORD)->trigger();
    };
    const std::string strKey = KeyOf("127.0.0.4");
    m_passwordStore.m_passwords[strKey] = "vindle";
    DoubleClick(RowOf("127.0.0.4"));
    ASSERT_EQ(View().OpenedAddress(), "127.0.0.4");
    changePassword("s3cret");
    EXPECT_EQ(m_passwordStore.m_passwords[strKey], "s3cret");
    EXPECT_NE(Status().find("Its password is remembered in the keyring."), std::string::npos)
        << Status();

    AnswerPrompt("vindle", false);
    DoubleClick(RowOf("127.0.0.3"));
    ASSERT_EQ(View().OpenedAddress(), "127.0.0.3");
    changePassword("other1");
    EXPECT_EQ(m_passwordStore.m_passwords.count(KeyOf("127.0.0.3")), 0u);
    EXPECT_EQ(Status().find("keyring"), std::string::npos) << Status();

    RestartApp();
    const std::size_t nPrompts = Prompts();
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(Prompts(), nPrompts);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
}

TEST_F(RememberedPasswordTest, ForgetPasswordOnTheRowMenu) {
    const std::string strKey = KeyOf("127.0.0.3");
    m_passwordStore.m_passwords[strKey] = "vindle";
    const int nRow = RowOf("127.0.0.3");
    Click(nRow);
    QAction* pForget = Frame().Action(ID_FORGET_PASSWORD);
    ASSERT_TRUE(Frame().RowMenu()->actions().contains(pForget));

    const QRect rect = View().visualItemRect(Item(nRow));
    emit View().customContextMenuRequested(rect.center());
    EXPECT_TRUE(Frame().RowMenu()->isVisible());
    EXPECT_TRUE(pForget->isEnabled());
    pForget->trigger();
    Frame().RowMenu()->hide();
    EXPECT_EQ(m_passwordStore.m_passwords.count(strKey), 0u);
    EXPECT_EQ(Status(), "The password of " + strKey + " is forgotten.");
    EXPECT_FALSE(pForget->isEnabled());
    // Old firmware has no password to remember, and a row without one offers nothing.
    EXPECT_FALSE(ForgetEnabled("127.0.0.2"));
}

TEST_F(RememberedPasswordTest, WithoutAKeyringTheBoxIsDisabledAndSaysWhy) {
    m_passwordStore.m_eState = EStoreState::NoService;
    AnswerPrompt("vindle", true);
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_TRUE(m_box.bShown);
    EXPECT_FALSE(m_box.bEnabled);
    const std::string strWhy = "No keyring is running, so the password cannot be remembered.";
    EXPECT_EQ(m_box.strToolTip, strWhy);
    EXPECT_EQ(m_box.strWhy, strWhy);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_TRUE(m_passwordStore.m_passwords.empty());
}

TEST_F(RememberedPasswordTest, AFleetAsksOnlyForThoseWithoutARememberedPassword) {
    const std::vector<std::string> addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    auto runReset = [&](const std::string& strAnswer) {
        View().clearSelection();
        for (const std::string& strIp : addresses)
            Item(RowOf(strIp))->setSelected(true);
        m_frontEnd.m_messageAnswers = {IDYES};
        std::string strPrompt;
        if (!strAnswer.empty())
            m_frontEnd.m_dialogScripts.push_back([&strPrompt, strAnswer](QDialog& dialog) {
                auto& prompt = dynamic_cast<CPasswordPromptDlg&>(dialog);
                strPrompt =
                    prompt.findChild<QLabel*>(QStringLiteral("promptText"))->text().toStdString();
                // One password for many: nothing to remember it by.
                EXPECT_TRUE(prompt.m_ctlRemember->isHidden());
                prompt.m_ctlPassword->setText(QString::fromStdString(strAnswer));
                prompt.accept();
            });
        Frame().Action(ID_RESET_ACCESS_POINT)->trigger();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return View().FleetProgress() && View().FleetProgress()->IsFinished(); }, 60000));
        EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
        return strPrompt;
    };
    auto stateOf = [&](const std::string& strIp) {
        CFleetProgressDlg& dlg = *View().FleetProgress();
        for (int nRow = 0; nRow < dlg.RowCount(); ++nRow)
            if (dlg.m_ctlTable->item(nRow, CFleetProgressDlg::COLUMN_ADDRESS)
                    ->text()
                    .toStdString() == strIp)
                return std::pair(dlg.State(nRow), dlg.OutcomeText(nRow).toStdString());
        return std::pair(CFleetProgressDlg::EState::Waiting, std::string());
    };

    // The keys first: each run ends with a new search that empties the list for a while.
    const std::string strKey3 = KeyOf("127.0.0.3");
    const std::string strKey4 = KeyOf("127.0.0.4");
    m_passwordStore.m_passwords[strKey4] = "vindle";
    EXPECT_EQ(runReset("vindle"), "The password of 1 of the 3 selected access points (one for all "
                                  "of them; the others' passwords are remembered or not needed):");
    for (const std::string& strIp : addresses)
        EXPECT_EQ(stateOf(strIp).first, CFleetProgressDlg::EState::Done) << strIp;

    // Every one remembered or old: no prompt. A refused one fails and is forgotten.
    // After the search that follows the restarts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !View().IsSearching() && View().topLevelItemCount() == 3; }, 30000));
    m_passwordStore.m_passwords[strKey3] = "vindle";
    m_passwordStore.m_passwords[strKey4] = "wrong";
    EXPECT_EQ(runReset(""), "");
    EXPECT_EQ(stateOf("127.0.0.3").first, CFleetProgressDlg::EState::Done);
    EXPECT_EQ(stateOf("127.0.0.4"), std::pair(CFleetProgressDlg::EState::Failed,
                                              LoadString(IDS_REMEMBERED_PASSWORD_REFUSED)));
    EXPECT_EQ(m_passwordStore.m_passwords.count(strKey4), 0u);
    EXPECT_EQ(m_passwordStore.m_passwords.count(strKey3), 1u);
}

// --- the desktop's keyring ----------------------------------------------------------------------

namespace {

// Runs only where keyring_test.sh says what it set up: "running" (a Secret Service in a
// D-Bus session of the test's own) or "none" (no session bus).
bool KeyringIs(const char* pszSetUp) {
    return qgetenv("ORVANAP_KEYRING_TEST") == pszSetUp;
}
const char* const kNotSetUp = "runs under keyring_test.sh (skipped there when "
                              "gnome-keyring-daemon or dbus-run-session is not installed)";

class KeyringTest : public RememberedPasswordTest {
protected:
    void SetUp() override {
        if (!KeyringIs("running"))
            GTEST_SKIP() << kNotSetUp;
        m_pPasswordStore = &m_keyring;
        RememberedPasswordTest::SetUp();
    }
    CKeychainPasswordStore m_keyring;
};

} // namespace

TEST(Keyring, RemembersFindsAndForgetsByKey) {
    if (!KeyringIs("running"))
        GTEST_SKIP() << kNotSetUp;
    CKeychainPasswordStore store;
    ASSERT_EQ(store.State(), EStoreState::Available);
    const std::string strKey = "00-90-D1-00-00-99";
    // The access point's single bytes as they are, also those above 127.
    const std::string strPassword = "p\xe4ss w\xf6rd";
    EXPECT_EQ(store.Find(strKey), std::nullopt);
    ASSERT_TRUE(store.Remember(strKey, strPassword));
    EXPECT_EQ(store.Find(strKey), strPassword);
    ASSERT_TRUE(store.Remember(strKey, "other"));
    EXPECT_EQ(store.Find(strKey), "other");
    // A second store (the next run) finds it too.
    CKeychainPasswordStore next;
    EXPECT_EQ(next.Find(strKey), "other");
    EXPECT_TRUE(store.Forget(strKey));
    EXPECT_EQ(next.Find(strKey), std::nullopt);
    EXPECT_TRUE(store.Forget(strKey));
    EXPECT_EQ(store.State(), EStoreState::Available);
}

TEST_F(KeyringTest, TheWholeRoundInTheDesktopProgram) {
    const std::string strKey = KeyOf("127.0.0.4");
    m_keyring.Forget(strKey);
    AnswerPrompt("vindle", true);
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_TRUE(m_box.bEnabled);
    EXPECT_EQ(Status(), "127.0.0.4 is open. Its password is remembered in the keyring.");
    EXPECT_EQ(CKeychainPasswordStore().Find(strKey), "vindle");

    // A new window opens it without a prompt.
    RestartApp();
    const std::size_t nPrompts = Prompts();
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(Prompts(), nPrompts);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");

    // Another password was set meanwhile: the remembered one is refused, forgotten, asked.
    ASSERT_TRUE(m_keyring.Remember(strKey, "stale"));
    DoubleClick(RowOf("127.0.0.2"));
    AnswerPrompt("vindle", false);
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_EQ(m_keyring.Find(strKey), std::nullopt);

    // Remembered again, then Forget Password.
    AnswerPrompt("vindle", true);
    DoubleClick(RowOf("127.0.0.3"));
    EXPECT_TRUE(ForgetEnabled("127.0.0.3"));
    Frame().Action(ID_FORGET_PASSWORD)->trigger();
    EXPECT_EQ(Status(), "The password of " + KeyOf("127.0.0.3") + " is forgotten.");
    EXPECT_EQ(m_keyring.Find(KeyOf("127.0.0.3")), std::nullopt);
    EXPECT_FALSE(ForgetEnabled("127.0.0.3"));
}

TEST(NoKeyring, WithoutASessionBusTheStoreSaysSo) {
    if (!KeyringIs("none"))
        GTEST_SKIP() << kNotSetUp;
    CKeychainPasswordStore store;
    EXPECT_EQ(store.State(), EStoreState::NoSessionBus);
    EXPECT_EQ(store.Find("00-90-D1-00-00-99"), std::nullopt);
    EXPECT_FALSE(store.Remember("00-90-D1-00-00-99", "vindle"));

    CPasswordPromptDlg dialog("127.0.0.4");
    dialog.SetRememberOffer({true, store.State()});
    EXPECT_FALSE(dialog.m_ctlRemember->isHidden());
    EXPECT_FALSE(dialog.m_ctlRemember->isEnabled());
    EXPECT_EQ(dialog.m_ctlRemember->toolTip(), dialog.m_ctlRememberWhy->text());
    EXPECT_EQ(dialog.m_ctlRememberWhy->text().toStdString(),
              "No desktop session is running, so the password cannot be remembered.");
}
