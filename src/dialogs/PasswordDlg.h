// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDialog>

#include "rules/PasswordRules.h"

#include "dialogs/DialogHost.h"

namespace orvan {

class CDeviceTextEdit;
class CSession;

// Asks for a new password of the opened access point, typed twice. It only checks the
// text; the caller sends it (ChangePassword) when the dialog ends with QDialog::Accepted.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);
    // Overwrites the passwords taken.
    ~CPasswordDlg() override;

    // The new password, equal in both fields; valid after QDialog::Accepted.
    const std::string& ConfirmedPassword() const { return m_strConfirmPassword; }

public slots:
    // Refuses two different entries and an empty one, with a message; the dialog stays open.
    void accept() override;

private:
    CSession& m_session;
    CDialogHost m_host;
    std::string m_strNewPassword;
    std::string m_strConfirmPassword;
    CDeviceTextEdit* m_pNewPasswordEdit = nullptr;
    CDeviceTextEdit* m_pConfirmPasswordEdit = nullptr;
};

} // namespace orvan
