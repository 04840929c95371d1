#include "dialogs/OpenAddressDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/IpAddressCtrl.h"

namespace orvan {

COpenAddressDlg::COpenAddressDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(tr("Open Access Point"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pLabel = new QLabel(tr("&IP address of the access point:"), this);
    pLayout->addWidget(pLabel);

    m_ctlAddress = new CIpAddressCtrl(this);
    m_ctlAddress->setObjectName(QStringLiteral("address"));
    // Unicast host addresses only: no multicast or class E first octet, no .255 last.
    m_ctlAddress->SetFieldRange(0, 1, 223);
    m_ctlAddress->SetFieldRange(1, 0, 255);
    m_ctlAddress->SetFieldRange(2, 0, 255);
    m_ctlAddress->SetFieldRange(3, 0, 254);
    // A label's shortcut moves the focus only to a buddy that takes it: the first part.
    pLabel->setBuddy(m_ctlAddress->Field(0));
    pLayout->addWidget(m_ctlAddress);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOkButton = pButtons->button(QDialogButtonBox::Ok);
    m_pOkButton->setEnabled(false);
    connect(pButtons, &QDialogButtonBox::accepted, this, &COpenAddressDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &COpenAddressDlg::reject);
    // A part-typed address is not an address: OK waits for all four fields.
    connect(m_ctlAddress, &CIpAddressCtrl::Changed, this,
            [this] { m_pOkButton->setEnabled(m_ctlAddress->IsComplete()); });
    pLayout->addWidget(pButtons);
    m_ctlAddress->setFocus();
}

void COpenAddressDlg::accept() {
    if (!m_ctlAddress->IsComplete())
        return;
    m_strAddress = m_ctlAddress->Address().toStdString();
    QDialog::accept();
}

} // namespace orvan
