// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

// The title comes from the string table, so the caption and the bold name in the text always
// match.
CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    const QString strTitle = QString::fromStdString(LoadString(IDS_APP_TITLE));
    setWindowTitle(tr("About %1").arg(strTitle));

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto* pIcon = new QLabel(this);
    // The icon is drawn at 48 by 48 pixels and held at the top of its row, so a wrapped text grows
    // downward beside it.
    pIcon->setPixmap(QIcon(QStringLiteral(":/icons/orvanap.png")).pixmap(48, 48));
    pIcon->setAlignment(Qt::AlignTop);
    pRow->addWidget(pIcon);
    auto* pText = new QLabel(this);
    pText->setTextFormat(Qt::RichText);
    pText->setText(tr("<b>%1</b> version %2<br><br>"
                      "Finds the wireless access points on the network and manages them "
                      "over SNMP.")
                       .arg(strTitle, QStringLiteral(ORVANAP_VERSION)));
    pText->setWordWrap(true);
    // Stretch factor 1 gives the text all of the row's spare width, so the text wraps while the
    // icon keeps its size.
    pRow->addWidget(pText, 1);
    pLayout->addLayout(pRow);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);
    pLayout->addWidget(pButtons);
    setMinimumWidth(360);
}

} // namespace orvan
