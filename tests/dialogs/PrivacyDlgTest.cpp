// SPDX-License-Identifier: GPL-3.0-or-later
// The privacy dialog: its layouts, when Apply is offered, the key fields'
// check, the key work of Apply, the restart wait, and a write against the simulator.

#include <algorithm>
#include <cctype>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "operations/Privacy.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "wep/WepKeys.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// The dialog on a session with nothing open, or (TPrivacyDlg<SimFixture>) on the
// simulator's access point of firmware 2.0.
template <typename TBase> struct TPrivacyDlg : TBase {
    std::unique_ptr<CPrivacyDlg> Open(const std::string& strVersion, EWepMode eWepMode,
                                      int nDefaultKeyId = 1) {
        auto pDialog = std::make_unique<CPrivacyDlg>(this->Session(), this->m_host.Host());
        pDialog->SetInputs(ParseFirmwareVersion(strVersion), eWepMode, nDefaultKeyId);
        pDialog->InitDialog();
        return pDialog;
    }
    template <typename T> static T* Child(QWidget& dialog, const QString& strName) {
        T* pChild = dialog.findChild<T*>(strName);
        EXPECT_NE(pChild, nullptr) << strName.toStdString();
        return pChild;
    }
    static QLineEdit* Field(QWidget& dialog, int nField) {
        return Child<QLineEdit>(dialog, QStringLiteral("keyField%1").arg(nField));
    }
    static QComboBox* Mode(QWidget& dialog) { return Child<QComboBox>(dialog, "wepMode"); }
    static QComboBox* DefaultKey(QWidget& dialog) { return Child<QComboBox>(dialog, "defaultKey"); }
    static QPushButton* Apply(QWidget& dialog) { return Child<QPushButton>(dialog, "applyButton"); }
    static QLineEdit* PassPhrase(QWidget& dialog) { return Child<QLineEdit>(dialog, "passPhrase"); }
    // Types digits across the fields from nFirst on, two per field.
    static void TypeDigits(QWidget& dialog, int nFirst, const std::string& strDigits) {
        for (std::size_t i = 0; i < strDigits.size(); i += 2)
            Field(dialog, nFirst + static_cast<int>(i / 2))
                ->setText(QString::fromStdString(strDigits.substr(i, 2)));
    }
};

using PrivacyDlg = TPrivacyDlg<DialogFixture>;

struct PrivacyDlgApply : TPrivacyDlg<SimFixture> {
    void SetUp() override {
        TPrivacyDlg<SimFixture>::SetUp();
        ASSERT_TRUE(Reconnect("127.0.0.4"));
    }
    // What the access point holds now.
    CPrivacySettings ReadBack() {
        EXPECT_TRUE(Reconnect("127.0.0.4"));
        const CPrivacyReadOutcome read = ReadPrivacy(Session());
        EXPECT_TRUE(read.m_bOk);
        return read.m_privacy;
    }
};

std::string Lower(std::string str) {
    std::transform(str.begin(), str.end(), str.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return str;
}

} // namespace

TEST_F(PrivacyDlg, ModeListOffers128BitFromFirmware14On) {
    EXPECT_EQ(Mode(*Open("1.3", EWepMode::Bits64))->count(), 2);
    EXPECT_EQ(Mode(*Open("1.4b.2", EWepMode::Bits64))->count(), 3);
    EXPECT_EQ(Mode(*Open("2.0", EWepMode::Bits64))->count(), 3);
}

TEST_F(PrivacyDlg, OpensWithTheKeysHiddenAndTheControlsOfItsMode) {
    for (EWepMode eMode : {EWepMode::Off, EWepMode::Bits64, EWepMode::Bits128}) {
        SCOPED_TRACE(static_cast<int>(eMode));
        auto pDialog = Open("2.0", eMode, 3);
        EXPECT_EQ(Mode(*pDialog)->currentIndex(), WepModeIndex(eMode));
        EXPECT_FALSE(Apply(*pDialog)->isEnabled());
        for (int nField = 0; nField < WEP_KEY_FIELDS; ++nField) {
            EXPECT_EQ(Field(*pDialog, nField)->text(), "**");
            EXPECT_FALSE(Field(*pDialog, nField)->isEnabled());
        }
        const bool bOn = eMode != EWepMode::Off;
        EXPECT_EQ(Child<QRadioButton>(*pDialog, "passPhraseRadio")->isEnabled(), bOn);
        EXPECT_TRUE(Child<QRadioButton>(*pDialog, "passPhraseRadio")->isChecked());
        EXPECT_EQ(PassPhrase(*pDialog)->isEnabled(), bOn);
        EXPECT_EQ(DefaultKey(*pDialog)->isEnabled(), eMode == EWepMode::Bits64);
        EXPECT_EQ(DefaultKey(*pDialog)->currentIndex(), 2);
        // The 128-bit layout: key 1 across 13 fields, the rest hidden.
        EXPECT_EQ(Field(*pDialog, 13)->isHidden(), eMode == EWepMode::Bits128);
        EXPECT_EQ(Child<QLabel>(*pDialog, "keyLabel4")->isHidden(), eMode == EWepMode::Bits128);
        EXPECT_FALSE(Field(*pDialog, 12)->isHidden());
    }
}

TEST_F(PrivacyDlg, Choosing128BitSelectsKey1) {
    auto pDialog = Open("2.0", EWepMode::Bits64, 3);
    Choose(Mode(*pDialog), WEP_INDEX_128);
    EXPECT_EQ(DefaultKey(*pDialog)->currentIndex(), 0);
    EXPECT_FALSE(DefaultKey(*pDialog)->isEnabled());
    EXPECT_TRUE(Field(*pDialog, 19)->isHidden());
    // A change of the key length, but no key of the user's yet.
    EXPECT_FALSE(Apply(*pDialog)->isEnabled());
    // Manual entry in 128-bit keeps key 1.
    Child<QRadioButton>(*pDialog, "manualRadio")->click();
    EXPECT_FALSE(DefaultKey(*pDialog)->isEnabled());
    EXPECT_TRUE(Field(*pDialog, 0)->isEnabled());
    Choose(Mode(*pDialog), WEP_INDEX_64);
    EXPECT_FALSE(Field(*pDialog, 19)->isHidden());
    EXPECT_TRUE(DefaultKey(*pDialog)->isEnabled());
}

TEST_F(PrivacyDlg, ApplyIsOfferedWhileAChangeIsPending) {
    auto pDialog = Open("2.0", EWepMode::Bits64, 1);
    QPushButton* pApply = Apply(*pDialog);

    PassPhrase(*pDialog)->setText("abc");
    EXPECT_TRUE(pApply->isEnabled());
    PassPhrase(*pDialog)->clear();
    EXPECT_FALSE(pApply->isEnabled());

    // Back to the access point's own mode: still pending while another change is.
    PassPhrase(*pDialog)->setText("abc");
    Choose(Mode(*pDialog), WEP_INDEX_128);
    EXPECT_TRUE(pApply->isEnabled());
    Choose(Mode(*pDialog), WEP_INDEX_64);
    EXPECT_TRUE(pApply->isEnabled());
    Choose(DefaultKey(*pDialog), 1);
    EXPECT_TRUE(pApply->isEnabled());
    // ...but keys from an empty pass phrase are no change to offer.
    PassPhrase(*pDialog)->clear();
    Choose(Mode(*pDialog), WEP_INDEX_128);
    Choose(Mode(*pDialog), WEP_INDEX_64);
    EXPECT_FALSE(pApply->isEnabled());

    // Back to its mode with nothing else pending.
    auto pOther = Open("2.0", EWepMode::Bits64, 1);
    Choose(Mode(*pOther), WEP_INDEX_OFF);
    EXPECT_TRUE(Apply(*pOther)->isEnabled());
    Choose(Mode(*pOther), WEP_INDEX_64);
    EXPECT_FALSE(Apply(*pOther)->isEnabled());

    // An access point with WEP off: back to off never leaves Apply on.
    auto pOff = Open("2.0", EWepMode::Off);
    Choose(Mode(*pOff), WEP_INDEX_64);
    PassPhrase(*pOff)->setText("abc");
    EXPECT_TRUE(Apply(*pOff)->isEnabled());
    Choose(Mode(*pOff), WEP_INDEX_OFF);
    EXPECT_FALSE(Apply(*pOff)->isEnabled());

    // Manual entry offers Apply as soon as the key it sends with is typed.
    auto pManual = Open("2.0", EWepMode::Bits64);
    Child<QRadioButton>(*pManual, "manualRadio")->click();
    EXPECT_FALSE(Apply(*pManual)->isEnabled());
    TypeDigits(*pManual, 0, "0123456789");
    EXPECT_TRUE(Apply(*pManual)->isEnabled());
    Child<QRadioButton>(*pManual, "passPhraseRadio")->click();
    EXPECT_FALSE(Apply(*pManual)->isEnabled());
}

// WEP on writes all four keys, a key nobody gave as zeros: Apply waits until the key WEP
// sends with is typed whole or made from a pass phrase, and a line (and Apply's tool tip)
// says which key is missing.
TEST_F(PrivacyDlg, WepOnWaitsForTheKeyItSendsWithAndSaysWhy) {
    auto hint = [](int nKey, int nDigits) {
        return FormatString(IDS_WEP_KEY_NOT_GIVEN, {std::to_string(nKey), std::to_string(nDigits)});
    };
    auto manual = [](CPrivacyDlg& dlg) { Child<QRadioButton>(dlg, "manualRadio")->click(); };
    const std::string strKey1 = "0123456789";
    const std::string str128 = "0123456789abcdef0123456789";
    const struct {
        const char* pszWhat;
        EWepMode eMode;
        std::function<void(CPrivacyDlg&)> fnEdit;
        std::string strHint; // empty: Apply is offered
    } cases[] = {
        {"off to 64, no keys", EWepMode::Off, [](CPrivacyDlg& d) { Choose(Mode(d), WEP_INDEX_64); },
         hint(1, 10)},
        {"off to 128, no keys", EWepMode::Off,
         [](CPrivacyDlg& d) { Choose(Mode(d), WEP_INDEX_128); }, hint(1, 26)},
        {"64 to 128, the key length", EWepMode::Bits64,
         [](CPrivacyDlg& d) { Choose(Mode(d), WEP_INDEX_128); }, hint(1, 26)},
        {"64, default key 3 chosen", EWepMode::Bits64,
         [](CPrivacyDlg& d) { Choose(DefaultKey(d), 2); }, hint(3, 10)},
        {"64, key 1 typed", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_64);
             manual(d);
             TypeDigits(d, 0, strKey1);
         },
         ""},
        {"64, key 1 typed and one field emptied", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_64);
             manual(d);
             TypeDigits(d, 0, strKey1);
             Field(d, 4)->clear();
         },
         hint(1, 10)},
        {"64, key 1 typed, default key 2", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_64);
             manual(d);
             TypeDigits(d, 0, strKey1);
             Choose(DefaultKey(d), 1);
         },
         hint(2, 10)},
        {"64, key 2 typed, default key 2", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_64);
             manual(d);
             TypeDigits(d, 5, strKey1);
             Choose(DefaultKey(d), 1);
         },
         ""},
        {"128, 26 digits typed", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_128);
             manual(d);
             TypeDigits(d, 0, str128);
         },
         ""},
        {"128, 24 digits typed", EWepMode::Off,
         [&](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_128);
             manual(d);
             TypeDigits(d, 0, str128.substr(0, 24));
         },
         hint(1, 26)},
        {"64 from a pass phrase", EWepMode::Off,
         [](CPrivacyDlg& d) {
             Choose(Mode(d), WEP_INDEX_64);
             PassPhrase(d)->setText("orvan");
         },
         ""},
        {"off takes no keys", EWepMode::Bits64,
         [](CPrivacyDlg& d) { Choose(Mode(d), WEP_INDEX_OFF); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        auto pDialog = Open("2.0", c.eMode);
        c.fnEdit(*pDialog);
        auto* pHint = Child<QLabel>(*pDialog, "keysHint");
        EXPECT_EQ(Apply(*pDialog)->isEnabled(), c.strHint.empty());
        EXPECT_EQ(pHint->isHidden(), c.strHint.empty());
        EXPECT_EQ(pHint->text().toStdString(), c.strHint);
        EXPECT_EQ(Apply(*pDialog)->toolTip().toStdString(), c.strHint);
    }
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(PrivacyDlg, KeyFieldTakesHexDigitsAndCorrectsTheRest) {
    struct CCase {
        const char* szTyped;
        const char* szShown;
        const char* szStored; // digits 2-3 of key 2 afterwards
        bool bWarned;
    } const cases[] = {
        {"a", "a", "0a", false},   {"5F", "5F", "5F", false}, {"G1", "01", "01", true},
        {"1G", "10", "10", true},  {"GG", "00", "00", true},  {"z", "00", "00", true},
        {"**", "**", "00", false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szTyped);
        m_frontEnd.m_messages.clear();
        auto pDialog = Open("2.0", EWepMode::Bits64);
        Child<QRadioButton>(*pDialog, "manualRadio")->click();
        QLineEdit* pField = Field(*pDialog, 6); // key 2, digits 2-3
        pField->setText(QString::fromLatin1(c.szTyped));
        EXPECT_EQ(pField->text().toStdString(), c.szShown);
        EXPECT_EQ(pDialog->Privacy().m_strKey[1], std::string("00") + c.szStored + "000000");
        ASSERT_EQ(m_frontEnd.m_messages.size(), c.bWarned ? 1u : 0u);
        if (c.bWarned) {
            EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_INVALID_KEY_CHARACTER));
            EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_INVALID_ENTRY_CAPTION));
            EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONERROR);
        }
    }
}

// With nothing open Apply says so; nothing is made or sent, and the change stays pending.
TEST_F(PrivacyDlg, ApplyWithNothingOpenSaysSo) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    PassPhrase(*pDialog)->setText("orvan lab");
    Apply(*pDialog)->click();
    EXPECT_EQ(CountShown(IDS_NOT_OPEN), 1);
    EXPECT_EQ(Field(*pDialog, 0)->text(), "**");
    EXPECT_TRUE(Apply(*pDialog)->isEnabled());
    EXPECT_TRUE(PassPhrase(*pDialog)->isEnabled());
    EXPECT_FALSE(pDialog->IsWaitingForRestart());
}

TEST_F(PrivacyDlg, APassPhraseLongerThanTheFieldIsCutAndSaysSo) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    const QString strLong = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QTest::keyClicks(PassPhrase(*pDialog), strLong.left(32));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    QTest::keyClicks(PassPhrase(*pDialog), strLong.mid(32, 1));
    EXPECT_EQ(PassPhrase(*pDialog)->text(), strLong.left(32));
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_TEXT_CUT_PREFIX) + "32.");
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_CAPTION_TEXT_CUT));
    // A longer text put in at once (a paste) is cut the same way.
    PassPhrase(*pDialog)->clear();
    PassPhrase(*pDialog)->insert(strLong);
    EXPECT_EQ(PassPhrase(*pDialog)->text(), strLong.left(32));
    EXPECT_EQ(m_frontEnd.m_messages.size(), 2u);
}

TEST_F(PrivacyDlgApply, ManualEntryIn128BitLayoutMakesKey1OfThe26Digits) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    Choose(Mode(*pDialog), WEP_INDEX_128);
    Child<QRadioButton>(*pDialog, "manualRadio")->click();
    const std::string strDigits = "0123456789abcdef0123456789";
    TypeDigits(*pDialog, 0, strDigits);
    Apply(*pDialog)->click();
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    const CPrivacySettings& privacy = pDialog->Privacy();
    EXPECT_EQ(privacy.m_eWepMode, EWepMode::Bits128);
    EXPECT_EQ(privacy.m_nDefaultKeyId, 1);
    EXPECT_EQ(privacy.m_strKey[0], strDigits);
    EXPECT_EQ(privacy.m_strKey[1], "abcdef0123" + std::string(16, '0'));
    EXPECT_EQ(privacy.m_strKey[3].size(), WEP128_KEY_DIGITS);
    EXPECT_TRUE(pDialog->IsApplied());
    EXPECT_FALSE(Apply(*pDialog)->isEnabled());
    EXPECT_EQ(Lower(ReadBack().m_strKey[0]), strDigits);
}

TEST_F(PrivacyDlgApply, PassPhraseMakesTheKeysApplyWrites) {
    auto pDialog = Open("2.0", EWepMode::Off);
    Choose(Mode(*pDialog), WEP_INDEX_128);
    PassPhrase(*pDialog)->setText("orvan lab");
    Apply(*pDialog)->click();
    const std::string strKey = *Generate128BitKey("orvan lab");
    EXPECT_EQ(pDialog->Privacy().m_strKey[0], strKey);
    // Key 1 shows across the 128-bit layout.
    for (int nField = 0; nField < WEP128_LAYOUT_FIELDS; ++nField)
        EXPECT_EQ(Field(*pDialog, nField)->text().toStdString(),
                  strKey.substr(static_cast<std::size_t>(nField) * 2, 2));

    auto p64 = Open("2.0", EWepMode::Off);
    Choose(Mode(*p64), WEP_INDEX_64);
    PassPhrase(*p64)->setText("orvan lab");
    // Apply shows the restart's animation and the keys: the dialog keeps its size.
    p64->show();
    QApplication::processEvents();
    const QSize shown = p64->size();
    Apply(*p64)->click();
    QApplication::processEvents();
    EXPECT_EQ(p64->size(), shown);
    const auto keys = *Generate64BitKeys("orvan lab");
    for (std::size_t k = 0; k < WEP_KEY_COUNT; ++k)
        EXPECT_EQ(p64->Privacy().m_strKey[k], keys[k]);
    EXPECT_EQ(Field(*p64, 19)->text().toStdString(), keys[3].substr(8, 2));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    const CPrivacySettings written = ReadBack();
    EXPECT_EQ(written.m_eWepMode, EWepMode::Bits64);
    EXPECT_EQ(Lower(written.m_strKey[3]), keys[3]);
}

TEST_F(PrivacyDlgApply, EmptyPassPhraseIn128BitFallsBackToTheTypedKeys) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    Child<QRadioButton>(*pDialog, "manualRadio")->click();
    const std::string strDigits = "00112233445566778899aabbcc";
    TypeDigits(*pDialog, 0, strDigits);
    Child<QRadioButton>(*pDialog, "passPhraseRadio")->click();
    Choose(Mode(*pDialog), WEP_INDEX_128);
    ASSERT_TRUE(Apply(*pDialog)->isEnabled());
    Apply(*pDialog)->click();
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_TRUE(Child<QRadioButton>(*pDialog, "manualRadio")->isChecked());
    EXPECT_EQ(pDialog->Privacy().m_strKey[0], strDigits);
    EXPECT_EQ(Field(*pDialog, 0)->text(), "00");
    EXPECT_TRUE(Field(*pDialog, 0)->isEnabled());
    EXPECT_EQ(Lower(ReadBack().m_strKey[0]), strDigits);
}

// 64-bit or 128-bit with no pass phrase and no keys once switched WEP on with zero keys and
// locked every station out. Now nothing is sent: Apply waits, and Close's "apply now?"
// answered Yes says which key is missing and keeps the dialog open.
TEST_F(PrivacyDlgApply, WepOnWithoutKeysWritesNothing) {
    const CPrivacySettings before = ReadBack();
    ASSERT_EQ(before.m_eWepMode, EWepMode::Off);
    for (int nIndex : {WEP_INDEX_64, WEP_INDEX_128}) {
        SCOPED_TRACE(nIndex);
        m_frontEnd.m_messages.clear();
        auto pDialog = Open("2.0", EWepMode::Off);
        Choose(Mode(*pDialog), nIndex);
        const long nRequests = Manager().GetNextRequestId();
        Apply(*pDialog)->click();
        QTest::keyClick(PassPhrase(*pDialog), Qt::Key_Return);
        EXPECT_FALSE(pDialog->IsApplied());
        pDialog->setResult(-5);
        m_frontEnd.m_answers = {IDYES};
        pDialog->reject();
        EXPECT_EQ(pDialog->result(), -5);
        ASSERT_EQ(m_frontEnd.m_messages.size(), 2u);
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_CONFIRM_APPLY_PRIVACY));
        EXPECT_EQ(
            m_frontEnd.m_messages[1].strText,
            FormatString(IDS_WEP_KEY_NOT_GIVEN, {"1", nIndex == WEP_INDEX_128 ? "26" : "10"}));
        EXPECT_EQ(m_frontEnd.m_messages[1].nStyle, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_FALSE(pDialog->IsApplied());
        EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    }
    const CPrivacySettings after = ReadBack();
    EXPECT_EQ(after.m_eWepMode, EWepMode::Off);
    for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey)
        EXPECT_EQ(after.m_strKey[nKey], before.m_strKey[nKey]) << nKey;
}

// WEP off writes zeros for every key: digits typed before no longer count as keys given,
// and the fields are masked again rather than show digits the access point does not hold.
TEST_F(PrivacyDlgApply, SwitchingWepOffForgetsTheTypedKeys) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    Child<QRadioButton>(*pDialog, "manualRadio")->click();
    TypeDigits(*pDialog, 0, "0123456789");
    Choose(Mode(*pDialog), WEP_INDEX_OFF);
    Apply(*pDialog)->click();
    ASSERT_TRUE(pDialog->IsApplied());
    EXPECT_EQ(ReadBack().m_eWepMode, EWepMode::Off);
    EXPECT_EQ(Field(*pDialog, 0)->text(), "**");
    Choose(Mode(*pDialog), WEP_INDEX_64);
    EXPECT_FALSE(Apply(*pDialog)->isEnabled());
    EXPECT_EQ(Child<QLabel>(*pDialog, "keysHint")->text().toStdString(),
              FormatString(IDS_WEP_KEY_NOT_GIVEN, {"1", "10"}));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(PrivacyDlg, CloseAsksAboutPendingChangesAndEndsWithTheAppliedMode) {
    auto pDialog = Open("2.0", EWepMode::Bits64);
    Choose(Mode(*pDialog), WEP_INDEX_128);
    m_frontEnd.m_answers = {IDNO};
    QTest::keyClick(pDialog.get(), Qt::Key_Escape);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_CONFIRM_APPLY_PRIVACY));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_UNAPPLIED_CHANGES_CAPTION));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(pDialog->result(), WEP_INDEX_64);
    EXPECT_FALSE(pDialog->IsApplied());

    // Nothing pending: no question.
    m_frontEnd.m_messages.clear();
    auto pQuiet = Open("2.0", EWepMode::Bits128);
    Child<QPushButton>(*pQuiet, "closeButton")->click();
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_EQ(pQuiet->result(), WEP_INDEX_128);

    // A mode the list does not have: nothing selected, and the caller keeps its text.
    auto pUnknown = Open("2.0", EWepMode::Unknown);
    EXPECT_EQ(Mode(*pUnknown)->currentIndex(), -1);
    pUnknown->reject();
    EXPECT_EQ(pUnknown->result(), -1);
}

// --- the restart wait against an access point that never comes back -----------------------

namespace {

struct PrivacyDlgRestart : PrivacyDlg {
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    bool m_bSilent = false;
    int m_nPolls = 0;

    void SetUp() override {
        PrivacyDlg::SetUp();
        // One attempt, so that a silent poll costs one step; the step stays long enough for
        // the requests that are answered (open, write, restart) on a busy machine.
        CTimings timings = FastTimings();
        timings.nMaxAttempts = 1;
        timings.nPrivacyPollIntervalMs = 20;
        m_pSession = std::make_unique<CSession>(m_frontEnd, Settings(), timings, TestMibPath());
        m_frontEnd.m_fnOnIdle = [this] { m_agent.Serve(); };
        m_agent.SetHandler([this](const CSnmpPdu& request) -> std::vector<CSnmpPdu> {
            // The polls after the restart (the plan read the keys before it).
            if (m_bSilent && request.nType == PDU_GET &&
                request.vars.front().oid == ObjectOid("defaultWEPKey1"))
                ++m_nPolls;
            if (m_bSilent)
                return {};
            CSnmpPdu response = MakeResponse(request);
            for (CSnmpVarBind& var : response.vars) {
                if (var.oid == ObjectOid("sysUpload"))
                    m_bSilent = true;
                if (request.nType == PDU_GET)
                    var = PlausibleAnswer(var, "127.0.0.2");
            }
            return {response};
        });
        ASSERT_TRUE(OpenWhenBack(Session(), "127.0.0.2", "vindle", 1));
    }
};

} // namespace

TEST_F(PrivacyDlgRestart, WaitEndsAfterTenUnansweredPolls) {
    auto pDialog = Open("2.0", EWepMode::Off);
    Choose(Mode(*pDialog), WEP_INDEX_64);
    PassPhrase(*pDialog)->setText("orvan");
    // What the dialog is while the access point restarts, seen from inside the wait.
    bool bSeen = false;
    m_frontEnd.m_fnOnIdle = [&] {
        m_agent.Serve();
        if (!m_bSilent || bSeen)
            return;
        bSeen = true;
        EXPECT_TRUE(pDialog->IsWaitingForRestart());
        EXPECT_FALSE(Child<QProgressBar>(*pDialog, "restartAnimation")->isHidden());
        EXPECT_FALSE(Child<QPushButton>(*pDialog, "closeButton")->isEnabled());
        EXPECT_FALSE(Mode(*pDialog)->isEnabled());
        EXPECT_FALSE(PassPhrase(*pDialog)->isEnabled());
        // Closing is refused while the access point restarts.
        pDialog->setResult(-5);
        pDialog->reject();
        EXPECT_EQ(pDialog->result(), -5);
    };
    Apply(*pDialog)->click();
    ASSERT_TRUE(m_bSilent);
    EXPECT_TRUE(bSeen);
    EXPECT_FALSE(pDialog->IsWaitingForRestart());
    EXPECT_EQ(m_nPolls, 10);
    EXPECT_EQ(CountShown(IDS_PRIVACY_WRITE_FAILED), 1);
    EXPECT_TRUE(Child<QProgressBar>(*pDialog, "restartAnimation")->isHidden());
    EXPECT_TRUE(Child<QPushButton>(*pDialog, "closeButton")->isEnabled());
    EXPECT_TRUE(Mode(*pDialog)->isEnabled());
    EXPECT_TRUE(PassPhrase(*pDialog)->isEnabled());
    // No more polls once the wait is over.
    QTest::qWait(100);
    EXPECT_EQ(m_nPolls, 10);
}

// --- against the simulator, opened from the settings dialog --------------------------------

namespace {
using PrivacyDlgSim = SimFixture;
} // namespace

TEST_F(PrivacyDlgSim, PassPhraseSets128BitWepOnTheAccessPoint) {
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    CAPSettingsDlg settings(Session(), m_host.Host());
    settings.SetFromConfig(ReadConfig());
    settings.InitDialog();
    bool bWaited = false;
    m_host.m_scripts.push_back([&](QDialog& nested) {
        auto& privacy = dynamic_cast<CPrivacyDlg&>(nested);
        privacy.InitDialog();
        Choose(PrivacyDlg::Mode(privacy), WEP_INDEX_128);
        PrivacyDlg::PassPhrase(privacy)->setText("orvan lab");
        if (ShownInEnglish()) {
            EXPECT_EQ(privacy.windowTitle(), "Privacy (WEP) - 127.0.0.4");
        }
        SaveScreenshot(privacy, "privacy.png");
        privacy.hide();
        // The write, the restart and the wait for the access point end within the click.
        PrivacyDlg::Apply(privacy)->click();
        bWaited = !privacy.IsWaitingForRestart();
        privacy.reject();
        return privacy.result();
    });
    settings.findChild<QPushButton*>("privacyButton")->click();
    ASSERT_TRUE(bWaited);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_EQ(settings.PrivacyText(), LoadString(IDS_WEP_128BIT));
    EXPECT_EQ(settings.findChild<QLineEdit*>("privacy")->text().toStdString(),
              LoadString(IDS_WEP_128BIT));

    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CPrivacyReadOutcome read = ReadPrivacy(Session());
    ASSERT_TRUE(read.m_bOk);
    const CPrivacySettings& privacy = read.m_privacy;
    EXPECT_EQ(privacy.m_eWepMode, EWepMode::Bits128);
    EXPECT_EQ(privacy.m_nDefaultKeyId, 1);
    EXPECT_EQ(Lower(privacy.m_strKey[0]), *Generate128BitKey("orvan lab"));
}
