#pragma once

#include <string>

#include <QDialog>

class QLineEdit;

namespace orvan {

// Asks for the password of the access point being opened.
class CPasswordPromptDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordPromptDlg(QWidget* pParent = nullptr);
    // Overwrites the password taken.
    ~CPasswordPromptDlg() override;

    // Set when the dialog is accepted; empty at the start.
    std::string m_strPassword;
    QLineEdit* m_ctlPassword = nullptr;

    // Passwords of the access points are at most this long.
    static constexpr int MAX_PASSWORD_LENGTH = 16;

public slots:
    void accept() override;
};

} // namespace orvan
