#pragma once

#include <string>

#include <QDialog>

#include "dialogs/DeviceTextEdit.h"

namespace orvan {

// Asks for the password of the access point being opened.
class CPasswordPromptDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordPromptDlg(QWidget* pParent = nullptr);
    // Overwrites the password taken.
    ~CPasswordPromptDlg() override;

    // Set when the dialog is accepted (Latin-1, as the access point keeps it); empty at
    // the start.
    std::string m_strPassword;
    CDeviceTextEdit* m_ctlPassword = nullptr;

public slots:
    void accept() override;
};

} // namespace orvan
