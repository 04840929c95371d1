#include "app/HelpWindow.h"

#include <array>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/Platform.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

namespace {

// The one map from help topics to manual pages.
struct CTopicPage {
    unsigned nTopic;
    const char* szPage;
};
constexpr std::array kTopicPages{
    CTopicPage{IDH_MAC_ACCESS, "mac-access.html"}, CTopicPage{IDH_CHANGE_PASSWORD, "password.html"},
    CTopicPage{IDH_AP_SETTINGS, "settings.html"},  CTopicPage{IDH_MAIN, "main-window.html"},
    CTopicPage{IDH_PRIVACY, "privacy.html"},       CTopicPage{IDH_FIRMWARE_UPGRADE, "upgrade.html"},
};
constexpr const char* CONTENTS_PAGE = "index.html";
constexpr const char* MANUAL_FOLDER = "manual";

QString ManualFolderIn(const std::filesystem::path& folder) {
    return QDir::cleanPath(QString::fromStdU16String((folder / MANUAL_FOLDER).u16string()));
}

QUrl ManualPage(const char* szPage) {
    const QString strFolder = ManualFolder();
    if (strFolder.isEmpty())
        return {};
    return QUrl::fromLocalFile(strFolder + QLatin1Char('/') + QString::fromLatin1(szPage));
}

} // namespace

QString FindManualFolder(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        const QString strFolder = ManualFolderIn(folder);
        if (QFileInfo(strFolder + QLatin1Char('/') + QLatin1String(CONTENTS_PAGE)).isFile())
            return strFolder;
    }
    return {};
}

QString ManualFolder() {
    return FindManualFolder(DataFolders());
}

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
            [this] { ShowPage(ManualPage(CONTENTS_PAGE)); });
}

void CHelpWindow::ShowPage(const QUrl& page) {
    if (!page.isEmpty()) {
        m_pBrowser->setSource(page);
        return;
    }
    QString strHtml = tr("<p>The manual is not installed. It was looked for in:</p><ul>");
    for (const std::filesystem::path& folder : DataFolders())
        strHtml += QStringLiteral("<li>") + ManualFolderIn(folder).toHtmlEscaped() +
                   QStringLiteral("</li>");
    m_pBrowser->setHtml(strHtml + QStringLiteral("</ul>"));
}

void CHelpWindow::ShowTopic(unsigned nTopic) {
    ShowPage(HelpTopicUrl(nTopic));
    show();
    raise();
    activateWindow();
}

} // namespace orvan
