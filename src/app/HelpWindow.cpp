#include "app/HelpWindow.h"

#include <array>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

namespace {

struct CTopicPage {
    unsigned nTopic;
    const char* szPage;
};
constexpr std::array kTopicPages{
    CTopicPage{IDH_MAC_ACCESS, "topic-2002.html"},
    CTopicPage{IDH_CHANGE_PASSWORD, "topic-2003.html"},
    CTopicPage{IDH_AP_SETTINGS, "topic-2004.html"},
    CTopicPage{IDH_MAIN, "main-window.html"},
    CTopicPage{IDH_PRIVACY, "topic-2006.html"},
    CTopicPage{IDH_FIRMWARE_UPGRADE, "topic-2007.html"},
};
constexpr const char* CONTENTS_PAGE = "index.html";

QUrl ManualPage(const char* szPage) {
    return QUrl(QStringLiteral("qrc:/manual/") + QString::fromLatin1(szPage));
}

} // namespace

QUrl HelpTopicUrl(unsigned nTopic) {
    for (const CTopicPage& page : kTopicPages)
        if (page.nTopic == nTopic)
            return ManualPage(page.szPage);
    return ManualPage(CONTENTS_PAGE);
}

CHelpWindow::CHelpWindow(QWidget* pParent) : QWidget(pParent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QString::fromStdString(LoadString(IDS_APP_TITLE)) + tr(" Help"));
    resize(680, 560);

    auto* pLayout = new QVBoxLayout(this);
    auto* pButtons = new QHBoxLayout;
    auto* pContents = new QPushButton(tr("&Contents"), this);
    auto* pBack = new QPushButton(tr("&Back"), this);
    auto* pForward = new QPushButton(tr("&Forward"), this);
    pButtons->addWidget(pContents);
    pButtons->addWidget(pBack);
    pButtons->addWidget(pForward);
    pButtons->addStretch(1);
    pLayout->addLayout(pButtons);

    m_pBrowser = new QTextBrowser(this);
    // The manual links only to its own pages; nothing leaves the program.
    m_pBrowser->setOpenExternalLinks(false);
    m_pBrowser->setOpenLinks(true);
    pLayout->addWidget(m_pBrowser, 1);

    pBack->setEnabled(false);
    pForward->setEnabled(false);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, pForward, &QPushButton::setEnabled);
    connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(pContents, &QPushButton::clicked, this,
            [this] { m_pBrowser->setSource(ManualPage(CONTENTS_PAGE)); });
}

void CHelpWindow::ShowTopic(unsigned nTopic) {
    m_pBrowser->setSource(HelpTopicUrl(nTopic));
    show();
    raise();
    activateWindow();
}

} // namespace orvan
