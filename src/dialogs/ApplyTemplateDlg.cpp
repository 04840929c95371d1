// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ApplyTemplateDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/MacAddress.h"
#include "common/SecretMemory.h"
#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogSupport.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/DeviceText.h"
#include "rules/MacList.h"
#include "rules/PrivacyRules.h"
#include "rules/SettingsRules.h"
#include "wep/WepKeys.h"

namespace orvan {

namespace {

// The widest channel range any regulatory domain has; each access point's plan refuses a
// channel its own domain does not allow.
constexpr int CHANNEL_LOWEST = 1;
constexpr int CHANNEL_HIGHEST = 14;

// Items of the on/off lists.
constexpr int ITEM_ENABLED = 0;
constexpr int ITEM_DISABLED = 1;

// Builds an on/off list whose item order matches ITEM_ENABLED and ITEM_DISABLED. Build reads a
// setting as on exactly when the current index equals ITEM_ENABLED, so reordering the items would
// invert what is written.
QComboBox* MakeOnOff(QWidget* pParent, const char* pszName) {
    auto* pCombo = new QComboBox(pParent);
    pCombo->setObjectName(QString::fromLatin1(pszName));
    pCombo->addItem(CApplyTemplateDlg::tr("Enabled"));
    pCombo->addItem(CApplyTemplateDlg::tr("Disabled"));
    return pCombo;
}

} // namespace

// Lays out one grid row per setting, builds the WEP sub-panel, then adds the problem line and the
// buttons. The check boxes and the WEP and MAC-table controls are wired to Update. The closing
// Update call sets the starting state: every box is unchecked, so every field is disabled, and
// Review... waits with "Check at least one setting."
CApplyTemplateDlg::CApplyTemplateDlg(int nSelected, const CDialogHost& host, QWidget* pParent)
    : QDialog(pParent) {
    setObjectName(QStringLiteral("ApplyTemplateDlg"));
    setWindowTitle(tr("Apply Settings to Selected"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pIntro = new QLabel(tr("Check the settings the %1 selected access points are to share. "
                                 "The next page shows what each of them will get.")
                                  .arg(nSelected),
                              this);
    pIntro->setWordWrap(true);
    pLayout->addWidget(pIntro);

    auto* pGrid = new QGridLayout;
    int nRow = 0;
    // Puts a check box in column 0 and its field in column 1 of the next grid row, and stores the
    // box through the reference so the member gets set. Toggling the box runs Update, which
    // enables the field only while the box is checked. nRow is captured by reference, so
    // successive calls stack rows in call order.
    auto addRow = [&](QCheckBox*& pCheck, const QString& strLabel, const char* pszName,
                      QWidget* pField) {
        pCheck = new QCheckBox(strLabel, this);
        pCheck->setObjectName(QString::fromLatin1(pszName));
        pGrid->addWidget(pCheck, nRow, 0, Qt::AlignTop);
        pGrid->addWidget(pField, nRow, 1);
        ++nRow;
        connect(pCheck, &QCheckBox::toggled, this, &CApplyTemplateDlg::Update);
    };

    m_ctlSsid = new CDeviceTextEdit(EDeviceTextField::Ssid, this);
    m_ctlSsid->setObjectName(QStringLiteral("ssid"));
    addRow(m_chkSsid, tr("&SSID:"), "useSsid", m_ctlSsid);

    m_ctlSsidBroadcast = MakeOnOff(this, "ssidBroadcast");
    addRow(m_chkSsidBroadcast, tr("SSID &broadcast:"), "useSsidBroadcast", m_ctlSsidBroadcast);

    m_ctlChannel = new QSpinBox(this);
    m_ctlChannel->setObjectName(QStringLiteral("channel"));
    m_ctlChannel->setRange(CHANNEL_LOWEST, CHANNEL_HIGHEST);
    addRow(m_chkChannel, tr("&Channel:"), "useChannel", m_ctlChannel);

    m_ctlRts = new QSpinBox(this);
    m_ctlRts->setObjectName(QStringLiteral("rts"));
    m_ctlRts->setRange(RTS_THRESHOLD_MIN, RTS_THRESHOLD_MAX);
    m_ctlRts->setSingleStep(RTS_SPIN_STEP);
    // Starts at the top of the range, so checking the box without touching the spin sends
    // RTS_THRESHOLD_MAX.
    m_ctlRts->setValue(RTS_THRESHOLD_MAX);
    addRow(m_chkRts, tr("&RTS threshold:"), "useRts", m_ctlRts);

    // WEP: the mode, and its keys from a pass phrase or typed.
    auto* pWep = new QWidget(this);
    // Sub-grid layout: row 0 holds the mode, row 1 the pass phrase, row 2 the four keys and row 3
    // the default key. Zero margins line it up with the other fields in column 1.
    auto* pWepGrid = new QGridLayout(pWep);
    pWepGrid->setContentsMargins(0, 0, 0, 0);
    m_ctlWepMode = new QComboBox(pWep);
    m_ctlWepMode->setObjectName(QStringLiteral("wepMode"));
    m_ctlWepMode->addItem(tr("Off"));
    m_ctlWepMode->addItem(tr("64-bit"));
    m_ctlWepMode->addItem(tr("128-bit"));
    pWepGrid->addWidget(m_ctlWepMode, 0, 0, 1, 2);
    m_radPassPhrase = new QRadioButton(tr("&Pass phrase:"), pWep);
    m_radPassPhrase->setObjectName(QStringLiteral("passPhraseMode"));
    // Pass phrase is the starting choice; the button group below makes the two radios exclusive.
    m_radPassPhrase->setChecked(true);
    m_ctlPassPhrase = new CDeviceTextEdit(EDeviceTextField::PassPhrase, pWep);
    m_ctlPassPhrase->setObjectName(QStringLiteral("passPhrase"));
    m_ctlPassPhrase->setEchoMode(QLineEdit::Password);
    pWepGrid->addWidget(m_radPassPhrase, 1, 0);
    pWepGrid->addWidget(m_ctlPassPhrase, 1, 1);
    m_radKeys = new QRadioButton(tr("&Keys (hexadecimal):"), pWep);
    m_radKeys->setObjectName(QStringLiteral("keysMode"));
    pWepGrid->addWidget(m_radKeys, 2, 0, Qt::AlignTop);
    auto* pKeys = new QVBoxLayout;
    // One validator serves all four key edits and allows up to 26 hex digits, the length of a
    // 128-bit key. The exact length for each mode is left to CheckTypedWepKey in Build.
    const auto* pHex = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,26}")), this);
    for (std::size_t i = 0; i < m_ctlKeys.size(); ++i) {
        m_ctlKeys[i] = new QLineEdit(pWep);
        m_ctlKeys[i]->setObjectName(QStringLiteral("key%1").arg(i + 1));
        m_ctlKeys[i]->setValidator(pHex);
        m_ctlKeys[i]->setPlaceholderText(tr("Key %1").arg(i + 1));
        m_ctlKeys[i]->setAccessibleName(tr("Key %1").arg(i + 1));
        pKeys->addWidget(m_ctlKeys[i]);
        connect(m_ctlKeys[i], &QLineEdit::textChanged, this, &CApplyTemplateDlg::Update);
    }
    pWepGrid->addLayout(pKeys, 2, 1);
    auto* pDefaultLabel = new QLabel(tr("&Default key:"), pWep);
    m_ctlDefaultKey = new QSpinBox(pWep);
    m_ctlDefaultKey->setObjectName(QStringLiteral("defaultKey"));
    // Key numbers are 1-based; Build maps them to slot indices by subtracting one.
    m_ctlDefaultKey->setRange(1, 4);
    pDefaultLabel->setBuddy(m_ctlDefaultKey);
    pWepGrid->addWidget(pDefaultLabel, 3, 0);
    pWepGrid->addWidget(m_ctlDefaultKey, 3, 1, Qt::AlignLeft);
    auto* pKeyGroup = new QButtonGroup(this);
    pKeyGroup->addButton(m_radPassPhrase);
    pKeyGroup->addButton(m_radKeys);
    connect(m_radPassPhrase, &QRadioButton::toggled, this, &CApplyTemplateDlg::Update);
    connect(m_ctlWepMode, &QComboBox::currentIndexChanged, this, &CApplyTemplateDlg::Update);
    connect(m_ctlPassPhrase, &QLineEdit::textChanged, this, &CApplyTemplateDlg::Update);
    connect(m_ctlDefaultKey, &QSpinBox::valueChanged, this, &CApplyTemplateDlg::Update);
    addRow(m_chkWep, tr("&WEP:"), "useWep", pWep);

    m_ctlMacFilter = MakeOnOff(this, "macFilter");
    addRow(m_chkMacFilter, tr("&MAC filter:"), "useMacFilter", m_ctlMacFilter);

    m_ctlMacTable = new QPlainTextEdit(this);
    m_ctlMacTable->setObjectName(QStringLiteral("macTable"));
    m_ctlMacTable->setPlaceholderText(tr("One MAC address a line, e.g. 00-90-D1-00-00-01"));
    // Tab moves focus to the next control instead of inserting a tab character into the table.
    m_ctlMacTable->setTabChangesFocus(true);
    // Height of five text lines plus 12 pixels.
    m_ctlMacTable->setFixedHeight(m_ctlMacTable->fontMetrics().height() * 5 + 12);
    connect(m_ctlMacTable, &QPlainTextEdit::textChanged, this, &CApplyTemplateDlg::Update);
    addRow(m_chkMacTable, tr("MAC &table:"), "useMacTable", m_ctlMacTable);
    pGrid->setColumnStretch(1, 1);
    pLayout->addLayout(pGrid);

    m_ctlProblem = new QLabel(this);
    m_ctlProblem->setObjectName(QStringLiteral("problem"));
    // Plain text, so a message is shown literally and never interpreted as rich text.
    m_ctlProblem->setTextFormat(Qt::PlainText);
    m_ctlProblem->setWordWrap(true);
    pLayout->addWidget(m_ctlProblem);

    m_btnReview = MakeButton(this, tr("Re&view..."), "reviewButton");
    m_btnCancel = MakeButton(this, tr("Cancel"), "cancelButton");
    auto* pHelp = MakeButton(this, tr("&Help"), "helpButton");
    InstallHelp(this, pHelp, host, IDH_CHANGES);
    // Review... is the default button, so Enter goes to accept, which runs Build again before
    // closing.
    m_btnReview->setDefault(true);
    connect(m_btnReview, &QPushButton::clicked, this, &CApplyTemplateDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CApplyTemplateDlg::reject);
    pLayout->addLayout(MakeButtonRow({}, {m_btnReview, m_btnCancel, pHelp}));
    Update();
}

// Only the accepted template keeps WEP secrets past Build; they are wiped here when the dialog
// goes away.
CApplyTemplateDlg::~CApplyTemplateDlg() {
    if (m_template.m_privacy) {
        WipeSecret(m_template.m_privacy->m_strPassPhrase);
        for (std::string& strKey : m_template.m_privacy->m_keys)
            WipeSecret(strKey);
    }
}

// Runs after each wired change. It first enables fields according to their boxes and the WEP mode,
// then builds a throwaway template only to learn the first problem. That problem sets the problem
// line, whether Review... is enabled, and its tool tip.
void CApplyTemplateDlg::Update() {
    m_ctlSsid->setEnabled(m_chkSsid->isChecked());
    m_ctlSsidBroadcast->setEnabled(m_chkSsidBroadcast->isChecked());
    m_ctlChannel->setEnabled(m_chkChannel->isChecked());
    m_ctlRts->setEnabled(m_chkRts->isChecked());
    m_ctlMacFilter->setEnabled(m_chkMacFilter->isChecked());
    m_ctlMacTable->setEnabled(m_chkMacTable->isChecked());
    const bool bWep = m_chkWep->isChecked();
    const int nMode = m_ctlWepMode->currentIndex();
    // The pass-phrase and key controls only matter when WEP is checked and the mode is not Off.
    const bool bKeys = bWep && nMode != WEP_INDEX_OFF;
    m_ctlWepMode->setEnabled(bWep);
    m_radPassPhrase->setEnabled(bKeys);
    m_radKeys->setEnabled(bKeys);
    m_ctlPassPhrase->setEnabled(bKeys && m_radPassPhrase->isChecked());
    // 128-bit WEP sends with key 1, typed as one key of 26 digits.
    for (std::size_t i = 0; i < m_ctlKeys.size(); ++i)
        m_ctlKeys[i]->setEnabled(bKeys && m_radKeys->isChecked() &&
                                 (nMode == WEP_INDEX_64 || i == 0));
    // QSpinBox emits valueChanged only when the value actually changes. So if this moves the value
    // to 1, the nested Update it starts already finds 1 and goes no deeper.
    if (nMode == WEP_INDEX_128)
        m_ctlDefaultKey->setValue(1);
    // Only 64-bit lets the user pick among the four keys; in 128-bit the value is held at 1 just
    // above.
    m_ctlDefaultKey->setEnabled(bKeys && nMode == WEP_INDEX_64);

    CSettingsTemplate settings;
    QString strProblem;
    Build(settings, strProblem);
    // The scratch template may hold the pass phrase or typed keys, so they are wiped before it
    // goes out of scope.
    if (settings.m_privacy) {
        WipeSecret(settings.m_privacy->m_strPassPhrase);
        for (std::string& strKey : settings.m_privacy->m_keys)
            WipeSecret(strKey);
    }
    m_ctlProblem->setText(strProblem);
    m_ctlProblem->setVisible(!strProblem.isEmpty());
    m_btnReview->setEnabled(strProblem.isEmpty());
    m_btnReview->setToolTip(strProblem);
}

// Returns the text Update last set, so it is current only as of the last wired change or accept.
QString CApplyTemplateDlg::Problem() const {
    return m_ctlProblem->text();
}

// Checks fields in a fixed order (SSID, broadcast, channel, RTS, MAC filter, MAC table, WEP) and
// stops at the first failure with its message, so one problem is reported at a time. Unchecked
// fields leave their template members unset. On failure, settings may be partly filled.
bool CApplyTemplateDlg::Build(CSettingsTemplate& settings, QString& strProblem) const {
    if (m_chkSsid->isChecked()) {
        const std::string strSsid = m_ctlSsid->DeviceText();
        if (CheckDeviceText(EDeviceTextField::Ssid, strSsid) != ERuleCheck::Ok) {
            strProblem = tr("Type the SSID the access points are to have.");
            return false;
        }
        settings.m_strSsid = strSsid;
    }
    if (m_chkSsidBroadcast->isChecked())
        settings.m_obSsidBroadcast = m_ctlSsidBroadcast->currentIndex() == ITEM_ENABLED;
    if (m_chkChannel->isChecked())
        settings.m_onChannel = m_ctlChannel->value();
    if (m_chkRts->isChecked())
        settings.m_onRtsThreshold = m_ctlRts->value();
    if (m_chkMacFilter->isChecked())
        settings.m_obMacFilterOn = m_ctlMacFilter->currentIndex() == ITEM_ENABLED;
    if (m_chkMacTable->isChecked()) {
        std::vector<CMacAddress> table;
        const QStringList lines = m_ctlMacTable->toPlainText().split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString strLine = lines[i].trimmed();
            if (strLine.isEmpty())
                continue;
            const std::optional<CMacAddress> mac =
                strLine.size() == 17 ? ParseMacListText(strLine.toStdString()) : std::nullopt;
            if (!mac) {
                strProblem = tr("Line %1 of the MAC table is no MAC address (00-90-D1-00-00-01).")
                                 .arg(i + 1);
                return false;
            }
            if (!IsStationMac(*mac)) {
                strProblem = tr("Line %1 of the MAC table: %2")
                                 .arg(i + 1)
                                 .arg(QString::fromStdString(LoadString(IDS_MAC_NOT_STATION)));
                return false;
            }
            // Duplicates are found by a linear search over the addresses kept so far.
            if (std::find(table.begin(), table.end(), *mac) != table.end()) {
                strProblem = tr("Line %1 of the MAC table names an address twice.").arg(i + 1);
                return false;
            }
            table.push_back(*mac);
        }
        // The count limit is checked only after every line has parsed, so a malformed line is
        // reported before an over-long table.
        if (table.size() > static_cast<std::size_t>(MAX_MAC_TABLE_ENTRIES)) {
            strProblem = tr("The MAC table takes at most %1 addresses.").arg(MAX_MAC_TABLE_ENTRIES);
            return false;
        }
        settings.m_macTable = std::move(table);
    }
    // With mode Off, the request keeps only the mode index, the off keys and the default key id.
    // It still becomes the template's privacy, so turning WEP off counts as a setting.
    if (m_chkWep->isChecked()) {
        const int nMode = m_ctlWepMode->currentIndex();
        CPrivacyRequest request;
        request.m_nModeIndex = nMode;
        // Every slot starts as the off key; a key left empty keeps it and stays marked as not
        // typed.
        request.m_keys.fill(std::string(WEP_OFF_KEY));
        request.m_nDefaultKeyId = m_ctlDefaultKey->value();
        if (nMode != WEP_INDEX_OFF) {
            const EWepMode eMode = nMode == WEP_INDEX_128 ? EWepMode::Bits128 : EWepMode::Bits64;
            if (m_radPassPhrase->isChecked()) {
                request.m_bPassPhraseMode = true;
                request.m_strPassPhrase = m_ctlPassPhrase->DeviceText();
                if (CheckDeviceText(EDeviceTextField::PassPhrase, request.m_strPassPhrase) !=
                        ERuleCheck::Ok ||
                    request.m_strPassPhrase.empty()) {
                    // The phrase is wiped before the early return, since the request is dropped
                    // with it.
                    WipeSecret(request.m_strPassPhrase);
                    strProblem = tr("Type the pass phrase the WEP keys are made from.");
                    return false;
                }
            } else {
                // 128-bit reads only the first edit, the only one Update enables in that mode.
                const std::size_t nKeys = eMode == EWepMode::Bits128 ? 1 : m_ctlKeys.size();
                for (std::size_t i = 0; i < nKeys; ++i) {
                    // Upper-cased so the rule check and the stored key see a single case.
                    std::string strKey = m_ctlKeys[i]->text().toUpper().toStdString();
                    if (strKey.empty())
                        continue;
                    if (CheckTypedWepKey(strKey, eMode) != ERuleCheck::Ok) {
                        WipeSecret(strKey);
                        strProblem = eMode == EWepMode::Bits128
                                         ? tr("A 128-bit key has 26 hexadecimal digits.")
                                         : tr("Key %1 needs 10 hexadecimal digits.").arg(i + 1);
                        return false;
                    }
                    if (eMode == EWepMode::Bits128)
                        PutKeyIn128BitLayout(std::span<std::string, 4>(request.m_keys), strKey);
                    else
                        request.m_keys[i] = strKey;
                    request.m_typedKeys[i] = true;
                    WipeSecret(strKey);
                }
                // The key WEP sends with must be given: zeros nobody typed are no key.
                const std::size_t nDefault =
                    static_cast<std::size_t>(request.m_nDefaultKeyId - 1) % m_ctlKeys.size();
                if (!request.m_typedKeys[nDefault]) {
                    strProblem =
                        tr("Type key %1: the access points send with it.").arg(nDefault + 1);
                    return false;
                }
            }
            // The whole request is checked against the privacy rules last, after the pass-phrase
            // or per-key checks above.
            if (CheckPrivacyKeys(request) != ERuleCheck::Ok) {
                strProblem = tr("The key WEP sends with is missing.");
                return false;
            }
        }
        settings.m_privacy = std::move(request);
    }
    // A template with nothing checked would change nothing, so it is refused.
    if (settings.IsEmpty()) {
        strProblem = tr("Check at least one setting.");
        return false;
    }
    return true;
}

// Builds again rather than relying on Review...'s enabled state. If Build fails, Update refreshes
// the problem line and the dialog stays open. Otherwise the template is kept for Template() and
// the dialog closes.
void CApplyTemplateDlg::accept() {
    CSettingsTemplate settings;
    QString strProblem;
    if (!Build(settings, strProblem)) {
        Update();
        return;
    }
    m_template = std::move(settings);
    QDialog::accept();
}

} // namespace orvan
