#pragma once

#include <string>

#include <QDialog>

#include "rules/PasswordRules.h"

#include "dialogs/DialogHost.h"

namespace orvan {

class CDeviceTextEdit;
class IFrontEnd;

// Asks for a new access point password, typed twice. It only checks the text;
// the caller sends it (SetPassword) when the dialog ends with QDialog::Accepted.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(IFrontEnd& frontEnd, CDialogHost host = {}, QWidget* pParent = nullptr);
    // Overwrites the passwords taken.
    ~CPasswordDlg() override;

    // The new password, equal in both fields; valid after QDialog::Accepted.
    const std::string& ConfirmedPassword() const { return m_strConfirmPassword; }

public slots:
    // Refuses two different entries and an empty one, with a message; the dialog stays open.
    void accept() override;

private:
    IFrontEnd& m_frontEnd;
    CDialogHost m_host;
    std::string m_strNewPassword;
    std::string m_strConfirmPassword;
    CDeviceTextEdit* m_pNewPasswordEdit = nullptr;
    CDeviceTextEdit* m_pConfirmPasswordEdit = nullptr;
};

} // namespace orvan
