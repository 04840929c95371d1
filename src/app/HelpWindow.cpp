// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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
    CTopicPage{IDH_CHANGES, "changes.html"},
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

QRect PlaceBeside(const QRect& rcAvoid, const QSize& frame, const QRect& rcScreen, int nMinWidth) {
    const int nRoomRight = rcScreen.right() - rcAvoid.right();
    const int nRoomLeft = rcAvoid.left() - rcScreen.left();
    int nWidth = std::min(frame.width(), rcScreen.width());
    int nX = 0;
    if (nRoomRight >= nWidth) {
        nX = rcAvoid.right() + 1;
    } else if (nRoomLeft >= nWidth) {
        nX = rcAvoid.left() - nWidth;
    } else {
        const bool bRight = nRoomRight >= nRoomLeft;
        nWidth = std::max(std::max(nRoomRight, nRoomLeft), std::min(nMinWidth, nWidth));
        nX = bRight ? rcScreen.right() + 1 - nWidth : rcScreen.left();
    }
    const int nHeight = std::min(frame.height(), rcScreen.height());
    const int nY = std::clamp(rcAvoid.top(), rcScreen.top(), rcScreen.bottom() + 1 - nHeight);
    return {nX, nY, nWidth, nHeight};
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
    auto* pClose = new QPushButton(tr("Close"), this);
    pClose->setObjectName(QStringLiteral("closeButton"));
    pButtons->addWidget(pClose);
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
    connect(pClose, &QPushButton::clicked, this, &QWidget::close);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* pShortcut = new QShortcut(keys, this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

bool CHelpWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The dialog closed: the window belongs to the one below it, or to the main window.
    // Later, once the dialog has left the modal stack.
    if (pWatched == m_pModalOwner && pEvent->type() == QEvent::Hide)
        QTimer::singleShot(0, this, &CHelpWindow::FollowModalDialog);
    return QWidget::eventFilter(pWatched, pEvent);
}

void CHelpWindow::hideEvent(QHideEvent* pEvent) {
    // Closed while a dialog runs: the keyboard goes back to the dialog.
    if (m_pModalOwner && m_pModalOwner->isVisible() && m_pModalOwner->windowHandle())
        m_pModalOwner->windowHandle()->requestActivate();
    QWidget::hideEvent(pEvent);
}

bool CHelpWindow::event(QEvent* pEvent) {
    // A modal dialog opened while the manual was up: the manual goes with it, so that it
    // stays usable. Later, as Qt is still going through its windows.
    if (pEvent->type() == QEvent::WindowBlocked && isVisible())
        QTimer::singleShot(0, this, &CHelpWindow::FollowModalDialog);
    return QWidget::event(pEvent);
}

void CHelpWindow::FollowModalDialog() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == this || (pModal && !pModal->isVisible()))
        pModal = nullptr;
    if (m_pModalOwner && m_pModalOwner != pModal)
        m_pModalOwner->removeEventFilter(this);
    if (pModal && pModal != m_pModalOwner)
        pModal->installEventFilter(this);
    m_pModalOwner = pModal;
    // A window blocks none of the windows that stand on it.
    QWidget* pOwner = pModal ? pModal : (parentWidget() ? parentWidget()->window() : nullptr);
    // create(), not winId(): that would make every child of the main window native too.
    if (!windowHandle())
        create();
    if (QWindow* pWindow = windowHandle())
        pWindow->setTransientParent(pOwner ? pOwner->windowHandle() : nullptr);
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
    FollowModalDialog();
    if (m_pModalOwner) {
        // Beside the dialog, where it covers nothing the user is working in.
        const QRect rcDialog = m_pModalOwner->frameGeometry();
        const QSize frameExtra = isVisible() ? frameGeometry().size() - size() : QSize();
        if (!isVisible() || frameGeometry().intersects(rcDialog)) {
            const QScreen* pScreen = m_pModalOwner->screen();
            const QRect rcPlace =
                PlaceBeside(rcDialog, size() + frameExtra,
                            pScreen ? pScreen->availableGeometry() : rcDialog, MIN_WIDTH_BESIDE);
            resize(rcPlace.size() - frameExtra);
            move(rcPlace.topLeft());
        }
    }
    show();
    // Again: showing a window gives it back to the window of its parent widget.
    FollowModalDialog();
    raise();
    // Not activateWindow(): a window standing on the active dialog counts as active
    // already, and would not get the keyboard.
    if (QWindow* pWindow = windowHandle())
        pWindow->requestActivate();
}

} // namespace orvan
