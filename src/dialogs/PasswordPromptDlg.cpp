// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PasswordPromptDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/SecretMemory.h"
#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogSupport.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/DeviceText.h"
#include "words/Words.h"

namespace orvan {

// Name and address are used only for the title and text; the dialog keeps neither.
CPasswordPromptDlg::CPasswordPromptDlg(const std::string& strAddress, QWidget* pParent,
                                       const std::string& strName)
    : QDialog(pParent) {
    setObjectName(QStringLiteral("PasswordPromptDlg"));
    setWindowTitle(AccessPointTitle(tr("Access Point Password"), strAddress));
    auto* pLayout = new QVBoxLayout(this);
    // Which access point asks, in the text as well: a title bar may not show it.
    std::string strWho = strAddress;
    if (!strName.empty())
        strWho =
            "\"" + DisplayDeviceText(strName, DISPLAY_TEXT_MAX_CHARS) + "\" (" + strAddress + ")";
    // strWho is empty only when both address and name are empty, as with the default arguments;
    // then the generic sentence is shown.
    auto* pText = new QLabel(
        strWho.empty() ? tr("This access point is protected by a password.")
                       : QString::fromStdString(FormatString(IDS_PASSWORD_PROMPT_TEXT, {strWho})),
        this);
    pText->setObjectName(QStringLiteral("promptText"));
    // Plain text, so a name holding markup characters appears exactly as the list has it.
    pText->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pText);

    auto* pForm = new QFormLayout;
    // The same rule as the change password dialog's: what is set there can be typed here.
    m_ctlPassword = new CDeviceTextEdit(EDeviceTextField::Password, this);
    m_ctlPassword->setObjectName(QStringLiteral("password"));
    m_ctlPassword->setEchoMode(QLineEdit::Password);
    pForm->addRow(tr("&Password:"), m_ctlPassword);
    pLayout->addLayout(pForm);

    // Hidden until an access point whose password may be remembered asks.
    m_ctlRemember = new QCheckBox(tr("&Remember in the keyring"), this);
    // Stays hidden and unticked unless SetRememberOffer says otherwise.
    m_ctlRemember->setObjectName(QStringLiteral("remember"));
    m_ctlRemember->setVisible(false);
    pLayout->addWidget(m_ctlRemember);
    m_ctlRememberWhy = new QLabel(this);
    m_ctlRememberWhy->setObjectName(QStringLiteral("rememberWhy"));
    m_ctlRememberWhy->setTextFormat(Qt::PlainText);
    m_ctlRememberWhy->setWordWrap(true);
    m_ctlRememberWhy->setVisible(false);
    pLayout->addWidget(m_ctlRememberWhy);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPasswordPromptDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPasswordPromptDlg::reject);
    pLayout->addWidget(pButtons);
    m_ctlPassword->setFocus();
}

CPasswordPromptDlg::~CPasswordPromptDlg() {
    WipeSecret(m_strPassword);
}

// Finds the label by the object name given in the constructor; renaming "promptText" there makes
// findChild return null here.
void CPasswordPromptDlg::SetPromptText(const QString& strText) {
    findChild<QLabel*>(QStringLiteral("promptText"))->setText(strText);
}

// The box is unticked on every call. It is enabled only for EStoreState::Available. The state's
// text goes to both the tooltip and the label below, and the label shows only when the box is
// shown but cannot be used.
void CPasswordPromptDlg::SetRememberOffer(const CRememberOffer& offer) {
    m_bRememberShown = offer.m_bShown;
    m_ctlRemember->setVisible(offer.m_bShown);
    m_ctlRemember->setChecked(false);
    const bool bAvailable = offer.m_eState == EStoreState::Available;
    m_ctlRemember->setEnabled(bAvailable);
    const QString strWhy = QString::fromStdString(StoreStateText(offer.m_eState));
    m_ctlRemember->setToolTip(strWhy);
    m_ctlRememberWhy->setText(strWhy);
    m_ctlRememberWhy->setVisible(offer.m_bShown && !bAvailable);
}

void CPasswordPromptDlg::accept() {
    m_strPassword = m_ctlPassword->DeviceText();
    // A tick counts only if the box was shown and enabled, so a tick left on a hidden or disabled
    // box never asks for remembering.
    m_bRemember = m_bRememberShown && m_ctlRemember->isEnabled() && m_ctlRemember->isChecked();
    QDialog::accept();
}

// Each call builds a fresh dialog. Cancel gives nullopt. The password is copied out while the
// dialog still exists, since its destructor wipes m_strPassword.
std::optional<std::string> CPromptPasswordSource::Password(const std::string& strAddress) {
    CPasswordPromptDlg dialog(strAddress, m_pParent, m_strName);
    if (m_host.RunDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_strPassword;
}

// Same flow as Password, with the keyring box set from the offer before the dialog runs.
std::optional<CPromptAnswer> CRememberingPrompt::Ask(const std::string& strAddress,
                                                     const CRememberOffer& offer) {
    CPasswordPromptDlg dialog(strAddress, m_pParent, m_strName);
    dialog.SetRememberOffer(offer);
    if (m_host.RunDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The answer is built before the dialog leaves scope and its destructor wipes the password.
    CPromptAnswer answer{dialog.m_strPassword, dialog.m_bRemember};
    return answer;
}

} // namespace orvan
