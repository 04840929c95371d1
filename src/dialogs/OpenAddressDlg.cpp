// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/OpenAddressDlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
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
    // Says which part is outside its range while OK waits for it to be corrected.
    m_pRangeHint = new QLabel(this);
    m_pRangeHint->setObjectName(QStringLiteral("rangeHint"));
    m_pRangeHint->setWordWrap(true);
    m_pRangeHint->setVisible(false);
    pLayout->addWidget(m_pRangeHint);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOkButton = pButtons->button(QDialogButtonBox::Ok);
    m_pOkButton->setEnabled(false);
    connect(pButtons, &QDialogButtonBox::accepted, this, &COpenAddressDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &COpenAddressDlg::reject);
    // A part-typed address is not an address: OK waits for all four fields, each in its range.
    connect(m_ctlAddress, &CIpAddressCtrl::Changed, this, &COpenAddressDlg::OnAddressChanged);
    pLayout->addWidget(pButtons);
    m_ctlAddress->setFocus();
    // Narrow by its fields, the dialog would cut its own title: wide enough for it in a bold
    // title font, beside the title bar's icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int nTitleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 4 * nTitleBar);
}

void COpenAddressDlg::OnAddressChanged() {
    const int nField = m_ctlAddress->FirstFieldOutOfRange();
    m_pOkButton->setEnabled(m_ctlAddress->IsComplete() && nField < 0);
    m_pRangeHint->setVisible(nField >= 0);
    if (nField >= 0)
        m_pRangeHint->setText(tr("Part %1 of the address must be from %2 to %3.")
                                  .arg(nField + 1)
                                  .arg(m_ctlAddress->FieldMin(nField))
                                  .arg(m_ctlAddress->FieldMax(nField)));
}

void COpenAddressDlg::accept() {
    if (!m_ctlAddress->IsComplete() || m_ctlAddress->FirstFieldOutOfRange() >= 0)
        return;
    m_strAddress = m_ctlAddress->Address().toStdString();
    QDialog::accept();
}

} // namespace orvan
