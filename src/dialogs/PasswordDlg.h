// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDialog>

#include "operations/Outcome.h"

#include "dialogs/DialogHost.h"

namespace orvan {

class CDeviceTextEdit;
class CSession;

// Asks for a new password of the opened access point, typed twice, and sends it on OK
// (ChangePassword). Two copies that differ, or a password the change's rule refuses, are
// answered here and the dialog stays open; any other outcome ends it with
// QDialog::Accepted, for the caller to show (Outcome()).
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);
    // Overwrites the passwords taken.
    ~CPasswordDlg() override;

    // The new password, equal in both fields; valid after QDialog::Accepted.
    const std::string& ConfirmedPassword() const { return m_strConfirmPassword; }
    // What the change did; valid after QDialog::Accepted.
    const COutcome& Outcome() const { return m_outcome; }

public slots:
    // Refuses two different entries, and sends the password; a password the rule refuses
    // is named with a message and the dialog stays open.
    void accept() override;

private:
    CSession& m_session;
    CDialogHost m_host;
    std::string m_strNewPassword;
    std::string m_strConfirmPassword;
    COutcome m_outcome;
    CDeviceTextEdit* m_pNewPasswordEdit = nullptr;
    CDeviceTextEdit* m_pConfirmPasswordEdit = nullptr;
};

} // namespace orvan
