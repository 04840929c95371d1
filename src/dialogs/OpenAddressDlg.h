// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvan {

class CIpAddressCtrl;

// Asks for the address of an access point to open when no list row is chosen.
class COpenAddressDlg : public QDialog {
    Q_OBJECT
public:
    explicit COpenAddressDlg(QWidget* pParent = nullptr);

    // "a.b.c.d", set when the dialog is accepted.
    std::string m_strAddress;
    CIpAddressCtrl* m_ctlAddress = nullptr;

public slots:
    void accept() override;

private:
    void OnAddressChanged();

    QPushButton* m_pOkButton = nullptr;
    QLabel* m_pRangeHint = nullptr;
};

} // namespace orvan
