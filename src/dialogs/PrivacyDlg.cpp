// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PrivacyDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/SecretMemory.h"
#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogSupport.h"
#include "operations/Privacy.h"
#include "operations/Session.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"

namespace orvan {

namespace {

// The layout keeps the widget's room while it is hidden, so that showing it (the restart
// animation, the 64-bit key rows) after Apply does not make the dialog grow.
void RetainRoomWhenHidden(QWidget* pWidget) {
    // Changes only the widget's own size policy, which the layout reads on each relayout.
    QSizePolicy policy = pWidget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    pWidget->setSizePolicy(policy);
}

} // namespace

namespace {

// The mask as a QString; SetControls writes this same text into every key field when it masks
// them.
const QString KEY_FIELD_MASK = QString::fromLatin1(
    WEP_KEY_FIELD_MASK.data(), static_cast<qsizetype>(WEP_KEY_FIELD_MASK.size()));

} // namespace

// Fields start as "00" until SetKeyFieldTexts. Nothing is filled in until the first show, so
// SetInputs and SetKeyFieldTexts must be called before the dialog is shown.
CPrivacyDlg::CPrivacyDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PrivacyDlg"));
    setWindowTitle(AccessPointTitle(tr("Privacy (WEP)"), m_session.Address()));
    m_strKeyFields.fill("00");
    CreateControls();
}

// Builds widgets and connections only; their contents and enabled state come from InitDialog.
void CPrivacyDlg::CreateControls() {
    auto* pLayout = new QVBoxLayout(this);

    auto* pTop = new QGridLayout;
    m_pModeCombo = new QComboBox(this);
    m_pModeCombo->setObjectName(QStringLiteral("wepMode"));
    auto* pModeLabel = new QLabel(tr("&WEP:"), this);
    pModeLabel->setBuddy(m_pModeCombo);
    pTop->addWidget(pModeLabel, 0, 0);
    pTop->addWidget(m_pModeCombo, 0, 1);
    m_pDefaultKeyCombo = new QComboBox(this);
    m_pDefaultKeyCombo->setObjectName(QStringLiteral("defaultKey"));
    m_pDefaultKeyLabel = new QLabel(tr("&Default key:"), this);
    m_pDefaultKeyLabel->setBuddy(m_pDefaultKeyCombo);
    pTop->addWidget(m_pDefaultKeyLabel, 0, 2);
    pTop->addWidget(m_pDefaultKeyCombo, 0, 3);
    pTop->setColumnStretch(4, 1);
    pLayout->addLayout(pTop);

    auto* pEntry = new QGridLayout;
    m_pPassPhraseRadio = new QRadioButton(tr("Keys from a &pass phrase"), this);
    m_pPassPhraseRadio->setObjectName(QStringLiteral("passPhraseRadio"));
    m_pPassPhraseLabel = new QLabel(tr("Pass ph&rase:"), this);
    m_pPassPhraseEdit = new CDeviceTextEdit(EDeviceTextField::PassPhrase, this);
    m_pPassPhraseEdit->setObjectName(QStringLiteral("passPhrase"));
    // A pass phrase is as secret as the keys it makes.
    m_pPassPhraseEdit->setEchoMode(QLineEdit::Password);
    // The notice names the limit, e.g. the prefix text followed by "63.", when typed text is cut.
    m_pPassPhraseEdit->SetCutNotice([this](std::size_t nMaxChars) {
        m_session.FrontEnd().MessageBox(
            LoadString(IDS_TEXT_CUT_PREFIX) + std::to_string(nMaxChars) + ".",
            LoadString(IDS_CAPTION_TEXT_CUT), MB_OK | MB_ICONINFORMATION);
    });
    m_pPassPhraseLabel->setBuddy(m_pPassPhraseEdit);
    m_pManualRadio = new QRadioButton(tr("&Manual key entry"), this);
    m_pManualRadio->setObjectName(QStringLiteral("manualRadio"));
    auto* pGroup = new QButtonGroup(this);
    pGroup->addButton(m_pPassPhraseRadio);
    pGroup->addButton(m_pManualRadio);
    pEntry->addWidget(m_pPassPhraseRadio, 0, 0);
    pEntry->addWidget(m_pPassPhraseLabel, 0, 1);
    pEntry->addWidget(m_pPassPhraseEdit, 0, 2);
    pEntry->addWidget(m_pManualRadio, 1, 0);
    pEntry->setColumnStretch(2, 1);
    pLayout->addLayout(pEntry);

    auto* pKeys = new QGridLayout;
    // Room for two hex digits, with margin.
    const int nFieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8;
    // Field index is nKey × WEP_FIELDS_PER_KEY + nPart, so key 2's first field is index
    // WEP_FIELDS_PER_KEY. KeyOfField and PositionOfField map an index back the same way.
    for (int nKey = 0; nKey < static_cast<int>(WEP_KEY_COUNT); ++nKey) {
        auto* pLabel = new QLabel(tr("Key &%1:").arg(nKey + 1), this);
        pLabel->setObjectName(QStringLiteral("keyLabel%1").arg(nKey + 1));
        m_pKeyLabels[static_cast<std::size_t>(nKey)] = pLabel;
        RetainRoomWhenHidden(pLabel);
        pKeys->addWidget(pLabel, nKey, 0);
        for (int nPart = 0; nPart < WEP_FIELDS_PER_KEY; ++nPart) {
            const int nField = nKey * WEP_FIELDS_PER_KEY + nPart;
            auto* pEdit = new QLineEdit(this);
            pEdit->setObjectName(QStringLiteral("keyField%1").arg(nField));
            pEdit->setMaxLength(2);
            pEdit->setFixedWidth(nFieldWidth);
            pEdit->setAlignment(Qt::AlignCenter);
            RetainRoomWhenHidden(pEdit);
            // The captured index lets one slot serve every field.
            connect(pEdit, &QLineEdit::textChanged, this,
                    [this, nField] { OnKeyFieldChanged(nField); });
            m_pKeyEdits[static_cast<std::size_t>(nField)] = pEdit;
            pKeys->addWidget(pEdit, nKey, nPart + 1);
            if (nPart == 0)
                pLabel->setBuddy(pEdit);
        }
    }
    // The stretch after the last field keeps the fields packed to the left.
    pKeys->setColumnStretch(WEP_FIELDS_PER_KEY + 1, 1);
    pLayout->addLayout(pKeys);

    // Why Apply is not available while the keys it would write are not the user's.
    m_pKeysHint = new QLabel(this);
    m_pKeysHint->setObjectName(QStringLiteral("keysHint"));
    m_pKeysHint->setWordWrap(true);
    m_pKeysHint->setVisible(false);
    pLayout->addWidget(m_pKeysHint);

    // Plays while the access point restarts.
    m_pAnimation = new QProgressBar(this);
    m_pAnimation->setObjectName(QStringLiteral("restartAnimation"));
    m_pAnimation->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator with no progress value.
    m_pAnimation->setRange(0, 0);
    m_pAnimation->setVisible(false);
    RetainRoomWhenHidden(m_pAnimation);
    auto* pAnimationRow = new QHBoxLayout;
    pAnimationRow->addWidget(m_pAnimation);
    pLayout->addLayout(pAnimationRow);

    m_pHelpButton = MakeButton(this, tr("&Help"), "helpButton");
    m_pApplyButton = MakeButton(this, tr("&Apply"), "applyButton");
    m_pCloseButton = MakeButton(this, tr("Close"), "closeButton");
    pLayout->addLayout(MakeButtonRow({m_pHelpButton}, {m_pApplyButton, m_pCloseButton}));
    // Enter applies pending changes; with none it does nothing.
    m_pApplyButton->setDefault(true);

    // These fire on user changes only while the combos are filled: InitDialog blocks both combos'
    // signals while it adds and selects items.
    connect(m_pModeCombo, &QComboBox::currentIndexChanged, this, &CPrivacyDlg::OnModeChanged);
    connect(m_pDefaultKeyCombo, &QComboBox::currentIndexChanged, this,
            &CPrivacyDlg::OnDefaultKeyChanged);
    connect(m_pManualRadio, &QRadioButton::clicked, this, &CPrivacyDlg::OnManualEntry);
    connect(m_pPassPhraseRadio, &QRadioButton::clicked, this, &CPrivacyDlg::OnPassPhraseEntry);
    connect(m_pPassPhraseEdit, &QLineEdit::textChanged, this, &CPrivacyDlg::OnPassPhraseChanged);
    connect(m_pApplyButton, &QPushButton::clicked, this, &CPrivacyDlg::OnApply);
    connect(m_pCloseButton, &QPushButton::clicked, this, &CPrivacyDlg::reject);
    InstallHelp(this, m_pHelpButton, m_host, IDH_PRIVACY);
}

// Only stored; InitDialog reads these on the first show.
void CPrivacyDlg::SetInputs(const CFirmwareVersion& firmware, EWepMode eWepMode,
                            int nDefaultKeyId) {
    m_firmware = firmware;
    m_eWepMode = eWepMode;
    m_nDefaultKeyId = nDefaultKeyId;
}

void CPrivacyDlg::SetKeyFieldTexts(const std::array<std::string, WEP_KEY_FIELDS>& texts) {
    m_strKeyFields = texts;
}

// InitDialog runs before the base class shows the dialog, so the first paint already has the
// contents. Later shows do nothing, because of m_bInitialised.
void CPrivacyDlg::showEvent(QShowEvent* pEvent) {
    InitDialog();
    QDialog::showEvent(pEvent);
}

// m_privacy's keys are rebuilt from the field texts, and the starting mode and default key are
// recorded. The guard is dropped only at the end.
void CPrivacyDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;

    // The guard is still set: these texts are not checked.
    for (int nField = 0; nField < WEP_KEY_FIELDS; ++nField)
        SetKeyFieldText(nField,
                        QString::fromStdString(m_strKeyFields[static_cast<std::size_t>(nField)]));
    m_bApplied = false;
    // Each key is its fields' texts joined in order: key 0 is fields 0 to WEP_FIELDS_PER_KEY − 1,
    // for example "00" + "00" + … at the start.
    for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey) {
        m_privacy.m_strKey[nKey].clear();
        for (std::size_t nPart = 0; nPart < WEP_FIELDS_PER_KEY; ++nPart)
            m_privacy.m_strKey[nKey] += m_strKeyFields[nKey * WEP_FIELDS_PER_KEY + nPart];
    }
    m_pAnimation->setVisible(false);

    {
        // Blocking keeps filling and selecting from calling OnDefaultKeyChanged, which would count
        // as a change.
        const QSignalBlocker blockKey(m_pDefaultKeyCombo);
        for (int nKey = 1; nKey <= static_cast<int>(WEP_KEY_COUNT); ++nKey)
            m_pDefaultKeyCombo->addItem(QString::number(nKey));
        // 0 means the first key; an ID the list does not have is shown as the first too.
        if (m_nDefaultKeyId < 1 || m_nDefaultKeyId > static_cast<int>(WEP_KEY_COUNT))
            m_nDefaultKeyId = 1;
        m_pDefaultKeyCombo->setCurrentIndex(m_nDefaultKeyId - 1);
    }
    m_privacy.m_nDefaultKeyId = m_nDefaultKeyId;
    m_privacy.m_eWepMode = m_eWepMode;

    // This blocker lasts to the end of the function, so the setCurrentIndex calls below never
    // reach OnModeChanged.
    const QSignalBlocker blockMode(m_pModeCombo);
    m_pModeCombo->addItem(LoadQString(IDS_DISABLED));
    m_pModeCombo->addItem(LoadQString(IDS_WEP_64BIT));
    // Without 128-bit support there is no third entry; a 128-bit mode then falls to the last
    // branch below and selects nothing.
    if (Supports128BitWep(m_firmware))
        m_pModeCombo->addItem(LoadQString(IDS_WEP_128BIT));

    // The dialog starts in pass phrase entry, with nothing pending and no field counted as typed
    // by the user.
    m_pPassPhraseRadio->setChecked(true);
    m_pManualRadio->setChecked(false);
    m_bApplyOffered = false;
    m_bPassPhraseMode = true;
    m_nChangeBits = 0;
    m_fieldsGiven.reset();

    // 64-bit shows every key row. 128-bit shows key 1's layout only, with the default key fixed.
    // Off, or a mode the list lacks, disables entry. Every branch masks the fields.
    const int nIndex = WepModeIndex(m_eWepMode);
    if (nIndex == WEP_INDEX_64) {
        ShowLayout(true);
        SetControls(EAction::PassPhrase, true);
        m_pModeCombo->setCurrentIndex(WEP_INDEX_64);
    } else if (nIndex == WEP_INDEX_128 && m_pModeCombo->count() > WEP_INDEX_128) {
        ShowLayout(false);
        SetControls(EAction::PassPhrase, true);
        m_pModeCombo->setCurrentIndex(WEP_INDEX_128);
        m_pDefaultKeyCombo->setEnabled(false);
        m_pDefaultKeyLabel->setEnabled(false);
    } else {
        SetControls(EAction::Off, true);
        // A mode the list does not offer selects nothing: any choice is a change.
        m_pModeCombo->setCurrentIndex(nIndex == WEP_INDEX_OFF ? WEP_INDEX_OFF : -1);
    }
    m_pModeCombo->setFocus();
    // The guard drops only now, so the mask written by SetControls above is not taken as typing.
    m_bGuard = false;
    UpdateApply();
}

// The previous guard is restored rather than cleared, so a call made while OnKeyFieldChanged holds
// the guard leaves it set.
void CPrivacyDlg::SetKeyFieldText(int nField, const QString& strText) {
    const bool bGuard = m_bGuard;
    m_bGuard = true;
    m_pKeyEdits[static_cast<std::size_t>(nField)]->setText(strText);
    m_bGuard = bGuard;
}

// Off, PassPhrase and Manual set which controls can be used, and mask the fields only when asked.
// Show64 and Show128 write m_privacy's keys into the fields; every write goes through
// SetKeyFieldText, under the guard.
void CPrivacyDlg::SetControls(EAction eAction, bool bMask) {
    switch (eAction) {
    case EAction::Off:
    case EAction::PassPhrase:
    case EAction::Manual: {
        const bool bOn = eAction != EAction::Off;
        const bool bManual = eAction == EAction::Manual;
        m_pPassPhraseRadio->setEnabled(bOn);
        m_pManualRadio->setEnabled(bOn);
        m_pPassPhraseEdit->setEnabled(eAction == EAction::PassPhrase);
        m_pPassPhraseLabel->setEnabled(eAction == EAction::PassPhrase);
        for (QLabel* pLabel : m_pKeyLabels)
            pLabel->setEnabled(bManual);
        m_pDefaultKeyLabel->setEnabled(bOn);
        m_pDefaultKeyCombo->setEnabled(bOn);
        for (QLineEdit* pEdit : m_pKeyEdits)
            pEdit->setEnabled(bManual);
        if (bMask) {
            for (int nField = 0; nField < WEP_KEY_FIELDS; ++nField)
                SetKeyFieldText(nField, KEY_FIELD_MASK);
        }
        return;
    }
    case EAction::Show64: {
        // The 64-bit layout draws on all four keys.
        const std::array<std::string, WEP_KEY_FIELDS> texts =
            KeyFieldTexts64(std::span<const std::string, 4>(m_privacy.m_strKey));
        for (int nField = 0; nField < WEP_KEY_FIELDS; ++nField)
            SetKeyFieldText(nField,
                            QString::fromStdString(texts[static_cast<std::size_t>(nField)]));
        return;
    }
    case EAction::Show128: {
        // The 128-bit layout shows key 1 only, spread over WEP128_LAYOUT_FIELDS fields.
        const std::array<std::string, WEP128_LAYOUT_FIELDS> texts =
            KeyFieldTexts128(m_privacy.m_strKey[0]);
        for (int nField = 0; nField < WEP128_LAYOUT_FIELDS; ++nField)
            SetKeyFieldText(nField,
                            QString::fromStdString(texts[static_cast<std::size_t>(nField)]));
        return;
    }
    }
}

// Because room is kept for hidden widgets, switching between layouts never resizes the dialog.
void CPrivacyDlg::ShowLayout(bool b64Bit) {
    // The 128-bit layout shows key 1 across the first 13 fields; the rest are hidden.
    for (int nField = WEP128_LAYOUT_FIELDS; nField < WEP_KEY_FIELDS; ++nField)
        m_pKeyEdits[static_cast<std::size_t>(nField)]->setVisible(b64Bit);
    for (std::size_t nKey = 1; nKey < WEP_KEY_COUNT; ++nKey)
        m_pKeyLabels[nKey]->setVisible(b64Bit);
}

// A 128-bit access point uses key 1 only.
void CPrivacyDlg::Restrict128BitDefaultKey() {
    // Does nothing outside 128-bit. The signal is blocked, so the move to key 1 is not recorded as
    // a default-key change.
    if (m_pModeCombo->currentIndex() != WEP_INDEX_128)
        return;
    {
        const QSignalBlocker block(m_pDefaultKeyCombo);
        m_pDefaultKeyCombo->setCurrentIndex(0);
    }
    m_pDefaultKeyCombo->setEnabled(false);
    m_pDefaultKeyLabel->setEnabled(false);
}

// Apply stays offered while any other change bit remains. With mode and key changes pending,
// clearing the key bit leaves the mode bit, and the offer stays.
void CPrivacyDlg::ClearChange(int nBit) {
    m_nChangeBits &= ~nBit;
    if (m_nChangeBits == 0)
        m_bApplyOffered = false;
}

// A snapshot of the controls, holding keys and pass phrase; every caller wipes those copies. The
// default ID is the combo index + 1, and the typed keys are worked out from the fields the user
// gave.
CPrivacyRequest CPrivacyDlg::MakeRequest() const {
    CPrivacyRequest request;
    request.m_nModeIndex = m_pModeCombo->currentIndex();
    request.m_bPassPhraseMode = m_bPassPhraseMode;
    request.m_strPassPhrase = m_pPassPhraseEdit->DeviceText();
    for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey)
        request.m_keys[nKey] = m_privacy.m_strKey[nKey];
    request.m_typedKeys = KeysWholeInFields(m_fieldsGiven, request.m_nModeIndex == WEP_INDEX_128);
    request.m_nDefaultKeyId = m_pDefaultKeyCombo->currentIndex() + 1;
    return request;
}

// Names the key that would be sent and the number of digits it needs for the chosen mode.
QString CPrivacyDlg::KeysMissingText(const CPrivacyRequest& request) const {
    const int nKey = WepSendingKey(request.m_nModeIndex, request.m_nDefaultKeyId);
    const std::size_t nDigits =
        request.m_nModeIndex == WEP_INDEX_128 ? WEP128_KEY_DIGITS : WEP64_KEY_DIGITS;
    return QString::fromStdString(
        FormatString(IDS_WEP_KEY_NOT_GIVEN, {std::to_string(nKey), std::to_string(nDigits)}));
}

// Skipped while applying, so the disabled buttons of the wait are not re-enabled. The request is
// built only for the check; its secrets are wiped at once. The hint shows only while Apply is
// offered but the keys fail the check.
void CPrivacyDlg::UpdateApply() {
    if (m_bApplying)
        return;
    CPrivacyRequest request = MakeRequest();
    const bool bKeysMissing = CheckPrivacyKeys(request) != ERuleCheck::Ok;
    const QString strHint = m_bApplyOffered && bKeysMissing ? KeysMissingText(request) : QString();
    for (std::string& strKey : request.m_keys)
        WipeSecret(strKey);
    WipeSecret(request.m_strPassPhrase);
    m_pApplyButton->setEnabled(m_bApplyOffered && !bKeysMissing);
    m_pApplyButton->setToolTip(strHint);
    m_pKeysHint->setText(strHint);
    m_pKeysHint->setVisible(!strHint.isEmpty());
}

// The pass phrase is read before SetControls changes which controls can be used. An index of −1,
// nothing selected, changes nothing.
void CPrivacyDlg::OnModeChanged(int nIndex) {
    const bool bNoPassPhrase = m_pPassPhraseEdit->text().isEmpty();
    const EAction eEntry = m_bPassPhraseMode ? EAction::PassPhrase : EAction::Manual;
    EWepMode eNewMode = EWepMode::Unknown;
    switch (nIndex) {
    case WEP_INDEX_OFF:
        SetControls(EAction::Off);
        eNewMode = EWepMode::Off;
        break;
    case WEP_INDEX_64:
        SetControls(eEntry);
        ShowLayout(true);
        eNewMode = EWepMode::Bits64;
        if (m_bPassPhraseMode && bNoPassPhrase)
            m_bApplyOffered = false;
        break;
    case WEP_INDEX_128:
        SetControls(eEntry);
        ShowLayout(false);
        Restrict128BitDefaultKey();
        eNewMode = EWepMode::Bits128;
        if (m_bPassPhraseMode && bNoPassPhrase)
            m_bApplyOffered = false;
        break;
    default:
        return;
    }
    // Returning to the starting mode clears the mode bit. Returning to Off withdraws the offer
    // even if other bits remain, and those bits still make Close ask.
    if (eNewMode == m_eWepMode) {
        m_nChangeBits &= ~CHANGE_MODE;
        if (m_nChangeBits == 0 || eNewMode == EWepMode::Off)
            m_bApplyOffered = false;
    } else {
        m_bApplyOffered = true;
        m_nChangeBits |= CHANGE_MODE;
    }
    UpdateApply();
}

// Choosing manual entry offers Apply at once; UpdateApply still holds the button back until the
// keys pass the check.
void CPrivacyDlg::OnManualEntry() {
    m_pManualRadio->setChecked(true);
    m_pPassPhraseRadio->setChecked(false);
    m_bApplyOffered = true;
    m_bPassPhraseMode = false;
    SetControls(EAction::Manual);
    Restrict128BitDefaultKey();
    UpdateApply();
}

// With an empty pass phrase there is nothing to apply yet, so the offer is withdrawn.
void CPrivacyDlg::OnPassPhraseEntry() {
    if (m_pPassPhraseEdit->text().isEmpty())
        m_bApplyOffered = false;
    m_pPassPhraseRadio->setChecked(true);
    m_pManualRadio->setChecked(false);
    m_bPassPhraseMode = true;
    SetControls(EAction::PassPhrase);
    Restrict128BitDefaultKey();
    UpdateApply();
}

// The comparison is with the last pass phrase applied, empty until the first Apply. Emptying the
// field withdraws the offer even if other change bits remain.
void CPrivacyDlg::OnPassPhraseChanged(const QString& strText) {
    if (!strText.isEmpty() && ToDeviceText(strText) != m_strPassPhrase) {
        m_bApplyOffered = true;
        m_nChangeBits |= CHANGE_PASS_PHRASE;
    } else {
        ClearChange(CHANGE_PASS_PHRASE);
    }
    if (strText.isEmpty())
        m_bApplyOffered = false;
    UpdateApply();
}

// The comparison is with the starting or last applied default key, so picking it again clears the
// change.
void CPrivacyDlg::OnDefaultKeyChanged(int nIndex) {
    if (nIndex + 1 != m_nDefaultKeyId) {
        m_bApplyOffered = true;
        m_nChangeBits |= CHANGE_DEFAULT_KEY;
    } else {
        ClearChange(CHANGE_DEFAULT_KEY);
    }
    UpdateApply();
}

// Texts written by the program arrive under the guard and are ignored. So is the corrected text
// set below, which raises this signal again.
void CPrivacyDlg::OnKeyFieldChanged(int nField) {
    if (m_bGuard)
        return;
    QLineEdit* pEdit = m_pKeyEdits[static_cast<std::size_t>(nField)];
    const CKeyFieldCheck check = CheckKeyField(pEdit->text().toStdString());
    // A field emptied or masked again holds no digits of the user's.
    m_fieldsGiven.set(static_cast<std::size_t>(nField), check.m_bStore);
    if (!check.m_bStore) {
        UpdateApply();
        return;
    }
    m_bGuard = true;
    // The field gets the corrected text under the guard, and the user is told why.
    if (check.m_bCorrected) {
        pEdit->setText(QString::fromStdString(check.m_strShown));
        ShowMessageId(m_session.FrontEnd(), check.m_nMessageId, IDS_INVALID_ENTRY_CAPTION,
                      MB_OK | MB_ICONERROR);
    }
    // Once set, the key bit stays until an Apply or an Off result clears it, so typing the old
    // digits back still leaves a change pending.
    if (!(m_nChangeBits & CHANGE_KEY)) {
        m_nChangeBits |= CHANGE_KEY;
        m_bApplyOffered = true;
    }
    // The field's digits replace their place in the key it belongs to, in m_privacy.
    PutKeyDigits(m_privacy.m_strKey[KeyOfField(nField)], PositionOfField(nField),
                 check.m_strDigits);
    m_bGuard = false;
    UpdateApply();
}

// Returns false only when the keys fail the check and nothing was sent. A write that fails still
// returns true; reject relies on this to know whether to close.
bool CPrivacyDlg::OnApply() {
    CPrivacyRequest request = MakeRequest();
    if (CheckPrivacyKeys(request) != ERuleCheck::Ok) {
        // Reached by Close's question only: the button waits for the keys. Nothing is sent.
        m_session.FrontEnd().MessageBox(KeysMissingText(request).toStdString(),
                                        LoadString(IDS_CAPTION_APPLY_PRIVACY_FAILED),
                                        MB_OK | MB_ICONEXCLAMATION);
        for (std::string& strKey : request.m_keys)
            WipeSecret(strKey);
        WipeSecret(request.m_strPassPhrase);
        return false;
    }
    // Recorded before the write, so later edits are compared with the pass phrase just applied.
    m_strPassPhrase = request.m_strPassPhrase;
    m_bApplied = true;
    m_nDefaultKeyId = request.m_nDefaultKeyId;
    m_privacy.m_nDefaultKeyId = m_nDefaultKeyId;
    // Read while the request still holds its secrets; they are wiped right after the write.
    const bool bFromPassPhrase = KeysGivenOf(request).m_bFromPassPhrase;

    // The write, the restart and the wait for the access point block; the window stays
    // painted and the dialog refuses to close meanwhile.
    BeginRestartWait();
    CPrivacyOutcome outcome = ApplyPrivacy(m_session, request);
    EndRestartWait();
    // No keys could be made: nothing was sent, and the change is still pending.
    for (std::string& strKey : request.m_keys)
        WipeSecret(strKey);
    WipeSecret(request.m_strPassPhrase);

    const CWepApplyKeys& keys = outcome.m_applied;
    // Without a mode in the result, the state and the pending bits stay as they were and Apply can
    // be offered again.
    if (keys.m_oWepMode) {
        // Only the COutcome part of the result is kept.
        m_writeOutcome = static_cast<const COutcome&>(outcome);
        // The keys as they were made, shown as they were sent.
        m_eWepMode = *keys.m_oWepMode;
        m_privacy.m_eWepMode = m_eWepMode;
        for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey) {
            m_privacy.m_strKey[nKey] = outcome.m_keys[nKey];
            WipeSecret(outcome.m_keys[nKey]);
        }
        if (m_bPassPhraseMode && !keys.m_bPassPhraseMode) {
            // 128-bit without a pass phrase takes the typed keys: show that it did.
            m_bPassPhraseMode = false;
            m_pManualRadio->setChecked(true);
            SetControls(EAction::Manual);
            Restrict128BitDefaultKey();
        }
        if (keys.m_eShow == EWepKeyShow::Layout64)
            SetControls(EAction::Show64);
        else if (keys.m_eShow == EWepKeyShow::Layout128)
            SetControls(EAction::Show128);
        // With WEP now off, the fields are masked and no longer count as typed by the user.
        if (m_eWepMode == EWepMode::Off) {
            // The keys are zeros now: the fields no longer hold any of the user's.
            m_fieldsGiven.reset();
            SetControls(EAction::Off, true);
        } else if (bFromPassPhrase && keys.m_bPassPhraseMode) {
            // The fields show keys made from the user's pass phrase.
            const int nShown =
                keys.m_eShow == EWepKeyShow::Layout128 ? WEP128_LAYOUT_FIELDS : WEP_KEY_FIELDS;
            for (int nField = 0; nField < nShown; ++nField)
                m_fieldsGiven.set(static_cast<std::size_t>(nField));
        }
        // Whatever became of the write, nothing is pending any more.
        m_nChangeBits = 0;
        // UpdateApply below then disables Apply. The failure, if any, is shown last, once the
        // controls show the result.
        m_bApplyOffered = false;
    }
    UpdateApply();
    ShowFailure(m_session.FrontEnd(), outcome, IDS_CAPTION_APPLY_PRIVACY_FAILED);
    return true;
}

// m_bApplying makes UpdateApply and reject do nothing during the blocking write, so neither a
// field nor Escape can act mid-restart.
void CPrivacyDlg::BeginRestartWait() {
    m_bApplying = true;
    m_pAnimation->setVisible(true);
    m_pApplyButton->setEnabled(false);
    m_pCloseButton->setEnabled(false);
    m_pModeCombo->setEnabled(false);
    m_pPassPhraseRadio->setEnabled(false);
    m_pPassPhraseEdit->setEnabled(false);
    m_pPassPhraseLabel->setEnabled(false);
    m_pManualRadio->setEnabled(false);
    m_pDefaultKeyCombo->setEnabled(false);
    m_pDefaultKeyLabel->setEnabled(false);
    for (QLineEdit* pEdit : m_pKeyEdits)
        pEdit->setEnabled(false);
}

// Apply stays disabled here; OnApply's UpdateApply decides it afterwards. A mode index of −1 is
// treated like Off.
void CPrivacyDlg::EndRestartWait() {
    m_bApplying = false;
    m_pAnimation->setVisible(false);
    m_pCloseButton->setEnabled(true);
    m_pModeCombo->setEnabled(true);
    const int nIndex = m_pModeCombo->currentIndex();
    if (nIndex == WEP_INDEX_OFF || nIndex < 0) {
        SetControls(EAction::Off);
        return;
    }
    SetControls(m_bPassPhraseMode ? EAction::PassPhrase : EAction::Manual);
    Restrict128BitDefaultKey();
}

// Close and Escape both come here. If changes are pending, Yes applies them first, and a failed
// key check keeps the dialog open; No closes without writing. The result code is the mode as last
// applied, WepModeIndex(m_eWepMode).
void CPrivacyDlg::reject() {
    if (m_bApplying)
        return;
    if (m_nChangeBits != 0 &&
        ShowMessageId(m_session.FrontEnd(), IDS_CONFIRM_APPLY_PRIVACY,
                      IDS_UNAPPLIED_CHANGES_CAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Apply said which key is missing and sent nothing: the dialog stays for it.
        if (!OnApply())
            return;
    }
    QDialog::done(WepModeIndex(m_eWepMode));
}

} // namespace orvan
