// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PasswordDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/FrontEnd.h"
#include "common/SecretMemory.h"
#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogSupport.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan {

namespace {

// Both fields are built here with the same device-text rule and masking, so the two copies in
// accept are read the same way and can be compared byte for byte.
CDeviceTextEdit* MakePasswordField(QWidget* pParent, const char* szName) {
    auto* pEdit = new CDeviceTextEdit(EDeviceTextField::Password, pParent);
    pEdit->setObjectName(QLatin1String(szName));
    pEdit->setEchoMode(QLineEdit::Password);
    return pEdit;
}

} // namespace

// The copies taken in accept outlive the edit fields and are wiped only here, so ConfirmedPassword
// must be read before the dialog is destroyed.
CPasswordDlg::~CPasswordDlg() {
    WipeSecret(m_strNewPassword);
    WipeSecret(m_strConfirmPassword);
}

CPasswordDlg::CPasswordDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(AccessPointTitle(LoadQString(IDS_PASSWORD_CAPTION), m_session.Address()));

    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pNewPasswordEdit = MakePasswordField(this, "newPassword");
    auto* pNewLabel = new QLabel(tr("&New password:"), this);
    pNewLabel->setBuddy(m_pNewPasswordEdit);
    pForm->addRow(pNewLabel, m_pNewPasswordEdit);
    m_pConfirmPasswordEdit = MakePasswordField(this, "confirmPassword");
    auto* pConfirmLabel = new QLabel(tr("&Confirm new password:"), this);
    pConfirmLabel->setBuddy(m_pConfirmPasswordEdit);
    pForm->addRow(pConfirmLabel, m_pConfirmPasswordEdit);
    pLayout->addLayout(pForm);

    auto* pHelp = MakeButton(this, tr("&Help"), "helpButton");
    auto* pOk = MakeButton(this, tr("OK"), "okButton");
    pOk->setDefault(true);
    auto* pCancel = MakeButton(this, tr("Cancel"), "cancelButton");
    pLayout->addLayout(MakeButtonRow({pHelp}, {pOk, pCancel}));
    connect(pOk, &QPushButton::clicked, this, &CPasswordDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CPasswordDlg::reject);
    InstallHelp(this, pHelp, m_host, IDH_CHANGE_PASSWORD);
    m_pNewPasswordEdit->setFocus();
}

// Both texts are taken into members first, so the comparison and the change use the same bytes. On
// a mismatch the message is shown, the confirm field is focused and selected for retyping, and the
// dialog stays open without sending anything.
void CPasswordDlg::accept() {
    m_strNewPassword = m_pNewPasswordEdit->DeviceText();
    m_strConfirmPassword = m_pConfirmPasswordEdit->DeviceText();
    if (m_strNewPassword != m_strConfirmPassword) {
        ShowMessageId(m_session.FrontEnd(), IDS_PASSWORDS_DIFFER, IDS_PASSWORD_CAPTION,
                      MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(m_pConfirmPasswordEdit);
        return;
    }
    // Only the confirm copy is sent; the check above has made it equal to the new one. The outcome
    // is stored before it is examined, so Outcome() holds it whichever way the dialog goes on.
    m_outcome = ChangePassword(m_session, m_strConfirmPassword);
    // Only a broken field, the password the change's rule refuses, keeps the dialog open. Any
    // other outcome, a failed write included, closes it with Accepted for the caller to report.
    if (m_outcome.m_field.Broken()) {
        m_session.FrontEnd().MessageBox(OutcomeText(m_outcome), LoadString(IDS_PASSWORD_CAPTION),
                                        MB_OK | MB_ICONEXCLAMATION);
        m_pConfirmPasswordEdit->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace orvan
