// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QDialog>

#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogHost.h"
#include "operations/OpenAccessPoint.h"

namespace orvan {

// Asks for the password of the access point being opened: its address in the title, its
// name (when the list knows one) and address in the text.
class CPasswordPromptDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordPromptDlg(const std::string& strAddress = {}, QWidget* pParent = nullptr,
                                const std::string& strName = {});
    // Overwrites the password taken.
    ~CPasswordPromptDlg() override;
    // Says whom the password is for, in place of the text naming one access point.
    void SetPromptText(const QString& strText);

    // Set when the dialog is accepted (Latin-1, as the access point keeps it); empty at
    // the start.
    std::string m_strPassword;
    CDeviceTextEdit* m_ctlPassword = nullptr;

public slots:
    void accept() override;
};

// Where the desktop program's passwords come from when an access point is opened: the
// prompt, run through the dialog host. Cancel gives none.
class CPromptPasswordSource : public IPasswordSource {
public:
    // strName: the access point's name as the list shows it, for the prompt's text.
    CPromptPasswordSource(CDialogHost host, QWidget* pParent, std::string strName = {})
        : m_host(std::move(host)), m_pParent(pParent), m_strName(std::move(strName)) {}

    std::optional<std::string> Password(const std::string& strAddress) override;

private:
    CDialogHost m_host;
    QWidget* m_pParent;
    std::string m_strName;
};

} // namespace orvan
