// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QDialog>

class QCheckBox;
class QLabel;

#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogHost.h"
#include "operations/OpenAccessPoint.h"
#include "operations/PasswordStore.h"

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
    // Shows the box "Remember in the keyring" (unticked); where the keyring cannot be used
    // it is disabled and the reason stands below it.
    void SetRememberOffer(const CRememberOffer& offer);

    // Set when the dialog is accepted (Latin-1, as the access point keeps it); empty at
    // the start.
    std::string m_strPassword;
    bool m_bRemember = false;
    CDeviceTextEdit* m_ctlPassword = nullptr;
    QCheckBox* m_ctlRemember = nullptr;
    QLabel* m_ctlRememberWhy = nullptr;

public slots:
    void accept() override;

private:
    bool m_bRememberShown = false;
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

// The prompt of an access point whose password may be remembered: the same dialog, with
// the keyring's box as the core offers it.
class CRememberingPrompt : public IPasswordPrompt {
public:
    CRememberingPrompt(CDialogHost host, QWidget* pParent, std::string strName = {})
        : m_host(std::move(host)), m_pParent(pParent), m_strName(std::move(strName)) {}

    std::optional<CPromptAnswer> Ask(const std::string& strAddress,
                                     const CRememberOffer& offer) override;

private:
    CDialogHost m_host;
    QWidget* m_pParent;
    std::string m_strName;
};

} // namespace orvan
