// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>

#include <QDialog>

#include "common/FirmwareVersion.h"
#include "dialogs/DialogHost.h"
#include "domain/ApRecords.h"
#include "operations/Privacy.h"
#include "wep/WepKeys.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace orvan {

class CDeviceTextEdit;
class CSession;

// WEP privacy of the opened access point: off, 64-bit or 128-bit keys, typed as
// hexadecimal digits or generated from a pass phrase, and the default key. Apply
// writes the settings, restarts the access point and waits (polling) until it
// answers again (ApplyPrivacy, which keeps the window painted meanwhile). The keys
// read from the access point are never shown.
//
// WEP on writes all four keys, and a key nobody gave goes as zeros: Apply is held back,
// with a line saying why, until the key WEP sends with is typed whole or a pass phrase
// makes it (CheckPrivacyKeys).
//
// The dialog ends with the WEP mode list's index of the mode the access point
// now has (0 off, 1 64-bit, 2 128-bit; -1 for a mode it does not know);
// IsApplied tells whether anything was written.
class CPrivacyDlg : public QDialog {
    Q_OBJECT
public:
    CPrivacyDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);

    // The access point's firmware, WEP mode (1 64-bit, 2 off, 3 128-bit) and default key
    // (1 to 4; 0 is taken as 1).
    void SetInputs(const CFirmwareVersion& firmware, EWepMode eWepMode, int nDefaultKeyId);
    // The 20 key fields' starting texts, two digits each ("00" unless set).
    void SetKeyFieldTexts(const std::array<std::string, WEP_KEY_FIELDS>& texts);

    // Fills the controls; runs once, when the dialog is first shown at the latest.
    void InitDialog();

    bool IsApplied() const { return m_bApplied; }
    EWepMode WepMode() const { return m_eWepMode; }
    int DefaultKeyId() const { return m_nDefaultKeyId; }
    // The settings as Apply wrote them last (the keys as the fields hold them before).
    const CPrivacySettings& Privacy() const { return m_privacy; }
    // Apply is writing, or waiting for the access point to answer after its restart.
    bool IsWaitingForRestart() const { return m_bApplying; }
    // What the last write of Apply came to; nullopt while Apply sent nothing.
    const std::optional<COutcome>& WriteOutcome() const { return m_writeOutcome; }

public slots:
    // Close: asks whether to apply pending changes, then ends with the mode's index.
    // Refused while the access point restarts.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    enum class EAction { Off, PassPhrase, Manual, Show64, Show128 };
    // Change bits: what differs from the access point's settings.
    static constexpr int CHANGE_MODE = 1;
    static constexpr int CHANGE_PASS_PHRASE = 2;
    static constexpr int CHANGE_KEY = 4;
    static constexpr int CHANGE_DEFAULT_KEY = 8;

    void CreateControls();
    void SetControls(EAction eAction, bool bMask = false);
    void ShowLayout(bool b64Bit);
    void Restrict128BitDefaultKey();
    void SetKeyFieldText(int nField, const QString& strText);
    void OnModeChanged(int nIndex);
    void OnManualEntry();
    void OnPassPhraseEntry();
    void OnPassPhraseChanged(const QString& strText);
    void OnDefaultKeyChanged(int nIndex);
    void OnKeyFieldChanged(int nField);
    // False when the keys it would write are not the user's: it said so and sent nothing.
    bool OnApply();
    void BeginRestartWait();
    void EndRestartWait();
    void ClearChange(int nBit);
    // Apply is offered while a change is pending (m_bApplyOffered) and enabled when the keys
    // it would write keep the rule; the hint says what is missing otherwise.
    void UpdateApply();
    // What Apply would send, from the controls as they stand.
    CPrivacyRequest MakeRequest() const;
    QString KeysMissingText(const CPrivacyRequest& request) const;

    CSession& m_session;
    CDialogHost m_host;
    bool m_bInitialised = false;

    CFirmwareVersion m_firmware;
    bool m_bApplied = false;
    std::optional<COutcome> m_writeOutcome;
    EWepMode m_eWepMode = EWepMode::Off;
    int m_nDefaultKeyId = 1;
    std::array<std::string, WEP_KEY_FIELDS> m_strKeyFields;
    std::string m_strPassPhrase;
    int m_nChangeBits = 0;
    bool m_bPassPhraseMode = true;
    CPrivacySettings m_privacy;
    // Set while the dialog itself writes into the key fields, which are then not checked.
    bool m_bGuard = true;
    bool m_bApplying = false;
    bool m_bApplyOffered = false;
    // Key fields holding digits the user gave: typed, or shown after an Apply of keys the
    // user gave. Fields showing "**", nothing, or zeros nobody typed are not among them.
    std::bitset<WEP_KEY_FIELDS> m_fieldsGiven;

    QComboBox* m_pModeCombo = nullptr;
    QComboBox* m_pDefaultKeyCombo = nullptr;
    QLabel* m_pDefaultKeyLabel = nullptr;
    QRadioButton* m_pPassPhraseRadio = nullptr;
    QRadioButton* m_pManualRadio = nullptr;
    CDeviceTextEdit* m_pPassPhraseEdit = nullptr;
    QLabel* m_pPassPhraseLabel = nullptr;
    std::array<QLabel*, WEP_KEY_COUNT> m_pKeyLabels{};
    std::array<QLineEdit*, WEP_KEY_FIELDS> m_pKeyEdits{};
    QLabel* m_pKeysHint = nullptr;
    QProgressBar* m_pAnimation = nullptr;
    QPushButton* m_pApplyButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;
    QPushButton* m_pCloseButton = nullptr;
};

} // namespace orvan
