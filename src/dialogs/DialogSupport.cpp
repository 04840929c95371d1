#include "dialogs/DialogSupport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "res/StringTable.h"

namespace orvan {

QString LoadQString(unsigned nId) {
    return QString::fromStdString(LoadString(nId));
}

std::string ToDeviceText(const QString& strText) {
    return strText.toLatin1().toStdString();
}

QString ShownDeviceText(const std::string& strText, std::size_t nMaxChars) {
    return QString::fromStdString(DisplayDeviceText(strText, nMaxChars));
}

int ShowMessageId(IFrontEnd& frontEnd, unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    return frontEnd.MessageBox(LoadString(nTextId), nCaptionId ? LoadString(nCaptionId) : "",
                               nStyle);
}

QPushButton* MakeButton(QWidget* pParent, const QString& strText, const char* pszObjectName) {
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(pszObjectName));
    return pButton;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right) {
    auto* pRow = new QHBoxLayout;
    for (QWidget* pButton : left)
        pRow->addWidget(pButton);
    pRow->addStretch(1);
    for (QWidget* pButton : right)
        pRow->addWidget(pButton);
    return pRow;
}

void InstallHelp(QWidget* pDialog, QAbstractButton* pButton, const CDialogHost& host,
                 unsigned nTopic) {
    auto fnHelp = [fnShow = host.fnHelp, nTopic] {
        if (fnShow)
            fnShow(nTopic);
    };
    QObject::connect(pButton, &QAbstractButton::clicked, pDialog, fnHelp);
    auto* pShortcut = new QShortcut(QKeySequence::HelpContents, pDialog);
    pShortcut->setContext(Qt::WindowShortcut);
    QObject::connect(pShortcut, &QShortcut::activated, pDialog, fnHelp);
}

void FocusAndSelect(QLineEdit* pEdit) {
    pEdit->setFocus();
    pEdit->selectAll();
}

} // namespace orvan
