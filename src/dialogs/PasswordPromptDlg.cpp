// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PasswordPromptDlg.h"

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

namespace orvan {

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
    auto* pText = new QLabel(
        strWho.empty() ? tr("This access point is protected by a password.")
                       : QString::fromStdString(FormatString(IDS_PASSWORD_PROMPT_TEXT, {strWho})),
        this);
    pText->setObjectName(QStringLiteral("promptText"));
    pText->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pText);

    auto* pForm = new QFormLayout;
    // The same rule as the change password dialog's: what is set there can be typed here.
    m_ctlPassword = new CDeviceTextEdit(EDeviceTextField::Password, this);
    m_ctlPassword->setObjectName(QStringLiteral("password"));
    m_ctlPassword->setEchoMode(QLineEdit::Password);
    pForm->addRow(tr("&Password:"), m_ctlPassword);
    pLayout->addLayout(pForm);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPasswordPromptDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPasswordPromptDlg::reject);
    pLayout->addWidget(pButtons);
    m_ctlPassword->setFocus();
}

CPasswordPromptDlg::~CPasswordPromptDlg() {
    WipeSecret(m_strPassword);
}

void CPasswordPromptDlg::SetPromptText(const QString& strText) {
    findChild<QLabel*>(QStringLiteral("promptText"))->setText(strText);
}

void CPasswordPromptDlg::accept() {
    m_strPassword = m_ctlPassword->DeviceText();
    QDialog::accept();
}

std::optional<std::string> CPromptPasswordSource::Password(const std::string& strAddress) {
    CPasswordPromptDlg dialog(strAddress, m_pParent, m_strName);
    if (m_host.RunDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_strPassword;
}

} // namespace orvan
