// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuiFrontEnd.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/PlanReviewDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan {

namespace {

// Only the icon bits of the style word count; a style with no icon bits, or with bits outside
// these four cases, gets no icon.
QMessageBox::Icon IconOf(unsigned nStyle) {
    switch (nStyle & MB_ICON_MASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A wait cursor over a question would tell the user to wait for themselves.
class CArrowWhileModal {
public:
    // An arrow is pushed only when an override cursor already exists, such as the wait cursor, and
    // the destructor pops exactly that one, so the cursor stack returns to what it was.
    CArrowWhileModal() : m_bActive(QApplication::overrideCursor() != nullptr) {
        if (m_bActive)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~CArrowWhileModal() {
        if (m_bActive)
            QApplication::restoreOverrideCursor();
    }
    CArrowWhileModal(const CArrowWhileModal&) = delete;
    CArrowWhileModal& operator=(const CArrowWhileModal&) = delete;

private:
    bool m_bActive;
};

// Counts a modal window for the life of a scope.
class CModalScope {
public:
    // Bound to m_nModalDepth, which FiltersInput and ShowWaitInWindow compare with the depth
    // recorded when a wait began.
    explicit CModalScope(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~CModalScope() { --m_nDepth; }
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;

private:
    int& m_nDepth;
};

} // namespace

// Holds the user's input to Esc and the Cancel button while a cancellable wait runs. A
// window passes its events on to its widgets, where they are judged.
class CGuiFrontEnd::CInputFilter : public QObject {
public:
    explicit CInputFilter(CGuiFrontEnd& frontEnd) : m_frontEnd(frontEnd) {}

protected:
    // Installed on the application, so it sees every object's events; returning true swallows an
    // event. Nothing is swallowed outside a cancellable wait at its own modal depth.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (!m_frontEnd.FiltersInput())
            return false;
        switch (pEvent->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, so that no menu shortcut fires; Esc arrives as a key press.
            pEvent->accept();
            return true;
        case QEvent::KeyPress:
            if (!pWatched->isWidgetType())
                return false;
            if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape)
                m_frontEnd.RequestCancel();
            // Every other key is swallowed, so no widget can be typed into while the wait runs.
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A mouse press reaches a widget only when it is one of the cancel buttons or lies
            // inside one.
            return pWatched->isWidgetType() && !m_frontEnd.IsCancelButton(pWatched);
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            // The remaining kinds of input are swallowed for every widget, even the cancel
            // buttons.
            return pWatched->isWidgetType();
        default:
            return false;
        }
    }

private:
    CGuiFrontEnd& m_frontEnd;
};

CGuiFrontEnd::CGuiFrontEnd() = default;
CGuiFrontEnd::~CGuiFrontEnd() = default;

int CGuiFrontEnd::MessageBox(const std::string& strText, const std::string& strCaption,
                             unsigned nStyle) {
    // An empty caption falls back to the program's title.
    const std::string strTitle = strCaption.empty() ? LoadString(IDS_APP_TITLE) : strCaption;
    const std::unique_ptr<QMessageBox> pBox = CreateMessageBox(strText, strTitle, nStyle);
    CArrowWhileModal arrow;
    // Both guards live through exec(); they are destroyed in reverse order, so the modal depth
    // drops before the cursor is restored.
    const CModalScope modal(m_nModalDepth);
    switch (pBox->exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Ok:
        return IDOK;
    default:
        // Any other result, such as a button these four cases do not cover, is mapped by
        // DefaultAnswer from the style.
        return DefaultAnswer(nStyle);
    }
}

std::unique_ptr<QMessageBox> CGuiFrontEnd::CreateMessageBox(const std::string& strText,
                                                            const std::string& strCaption,
                                                            unsigned nStyle) const {
    // Button bits other than MB_YESNO and MB_OKCANCEL give a single Ok.
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (nStyle & MB_BUTTON_MASK) {
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    default:
        break;
    }
    // The main window is the parent while it still exists; the caller owns the box through the
    // unique_ptr.
    auto pBox = std::make_unique<QMessageBox>(IconOf(nStyle), QString::fromStdString(strCaption),
                                              QString::fromStdString(strText), buttons,
                                              m_pMainWindow.data());
    // A question whose Yes destroys: Enter (and Escape) must not say Yes.
    if ((nStyle & MB_DEFAULT_MASK) == MB_DEFBUTTON2) {
        // No for Yes/No and Cancel for Ok/Cancel. With a single Ok this picks Cancel, which is
        // absent, so the box keeps Qt's defaults.
        const QMessageBox::StandardButton eSecond =
            buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
        if (buttons.testFlag(eSecond)) {
            pBox->setDefaultButton(eSecond);
            pBox->setEscapeButton(eSecond);
        }
    }
    return pBox;
}

void CGuiFrontEnd::SetMainWindow(QWidget* pWindow) {
    m_pMainWindow = pWindow;
}

void CGuiFrontEnd::BeginWaitCursor() {
    // Each call pushes one override cursor. EndWaitCursor pops one only while the count is
    // positive, so an unmatched End leaves cursors set by others in place.
    ++m_nWaitDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CGuiFrontEnd::EndWaitCursor() {
    if (m_nWaitDepth <= 0)
        return;
    --m_nWaitDepth;
    QApplication::restoreOverrideCursor();
}

namespace {

// The same plan as the one approved: the same items and flags for the same access point.
bool SamePlan(const CPlan& a, const CPlan& b) {
    // Compared field by field, because the same address can hold a plan that has since been
    // changed.
    if (a.m_eOperation != b.m_eOperation || a.m_strAddress != b.m_strAddress ||
        a.m_strMacAddress != b.m_strMacAddress || a.m_flags != b.m_flags ||
        a.m_strAddressAfter != b.m_strAddressAfter || a.m_items.size() != b.m_items.size())
        return false;
    for (std::size_t i = 0; i < a.m_items.size(); ++i) {
        const CPlanItem& x = a.m_items[i];
        const CPlanItem& y = b.m_items[i];
        if (x.m_strKey != y.m_strKey || x.m_strCurrent != y.m_strCurrent ||
            x.m_strNew != y.m_strNew || x.m_bChanged != y.m_bChanged ||
            x.m_bSecret != y.m_bSecret || x.m_eRefusal != y.m_eRefusal)
            return false;
    }
    return true;
}

} // namespace

// With a plan, the question is shown on the plan's review page. The approved plan's address and a
// copy are kept, so the Review that follows for the same unchanged plan passes without showing it
// again.
bool CGuiFrontEnd::Confirm(const CQuestion& question) {
    CWording wording = QuestionWording(question);
    // Which values keep their current ones: named, not left to be found in the plan.
    if (question.m_eKind == EQuestion::RestoreIncomplete && !question.m_keys.empty()) {
        QStringList keys;
        for (const std::string& strKey : question.m_keys)
            keys << QString::fromStdString(strKey);
        wording.m_strText += "\n\n" + QCoreApplication::translate("orvan::CGuiFrontEnd",
                                                                  "Missing or not valid in the "
                                                                  "file: %1.")
                                          .arg(keys.join(QStringLiteral(", ")))
                                          .toStdString();
    }
    // One page per write: the question above its plan. A second question about a plan
    // already on show (a restore may ask two) is a box of its own.
    if (question.m_pPlan &&
        (question.m_pPlan != m_pApprovedPlan || !SamePlan(m_approvedPlan, *question.m_pPlan))) {
        // Cleared before the dialog opens, so a refused review leaves no approval behind.
        m_pApprovedPlan = nullptr;
        if (!ShowReview(*question.m_pPlan, wording.m_strText,
                        (wording.m_nStyle & MB_DEFAULT_MASK) == MB_DEFBUTTON2))
            return false;
        m_pApprovedPlan = question.m_pPlan;
        m_approvedPlan = *question.m_pPlan;
        return true;
    }
    const bool bGoOn =
        IsGoOn(MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle));
    // Declining a plain box also drops any approval, so a later Review shows its plan in full.
    if (!bGoOn)
        m_pApprovedPlan = nullptr;
    return bGoOn;
}

// Uses up the approval either way: a second Review of the same plan shows the page again.
bool CGuiFrontEnd::Review(const CPlan& plan) {
    // Approved with its question a moment ago, and still what was shown then.
    const bool bApproved = m_pApprovedPlan == &plan && SamePlan(m_approvedPlan, plan);
    m_pApprovedPlan = nullptr;
    if (bApproved)
        return true;
    // No question above the plan, and no Cancel default.
    return ShowReview(plan, {}, false);
}

bool CGuiFrontEnd::ShowReview(const CPlan& plan, const std::string& strQuestion,
                              bool bDefaultCancel) {
    CPlanReviewDlg dialog(plan, strQuestion, bDefaultCancel, m_pMainWindow.data());
    return ExecDialog(dialog) == QDialog::Accepted;
}

void CGuiFrontEnd::Noticed(const CDiagnostic& diagnostic) {
    const CWording wording = DiagnosticWording(diagnostic);
    MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle);
}

void CGuiFrontEnd::KeepAlive() {
    // Paint, timers and sockets, but no clicks or keys: the user cannot start a
    // second exchange while one is waiting. In a cancellable wait the input is taken, and
    // the filter lets only the cancel through.
    QCoreApplication::processEvents(FiltersInput() ? QEventLoop::AllEvents
                                                   : QEventLoop::ExcludeUserInputEvents);
}

void CGuiFrontEnd::PumpMessages(int nPasses) {
    for (int i = 0; i < nPasses; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int CGuiFrontEnd::ExecDialog(QDialog& dialog) {
    // The arrow exists only while exec() runs, inside ShowModal's bookkeeping.
    return ShowModal(
        [&dialog] {
            CArrowWhileModal arrow;
            return dialog.exec();
        },
        &dialog);
}

// Pushes the window so that ShowWaitInWindow can find the topmost modal window. The guards undo
// the push and the depth on every way out, an exception included.
int CGuiFrontEnd::ShowModal(const std::function<int()>& fnShow, QWidget* pWindow) {
    const CModalScope modal(m_nModalDepth);
    m_modalWindows.emplace_back(pWindow);
    struct CPop {
        std::vector<QPointer<QWidget>>& windows;
        ~CPop() { windows.pop_back(); }
    } const pop{m_modalWindows};
    return fnShow();
}

// --- waits -------------------------------------------------------------------------------

void CGuiFrontEnd::SetWaitDisplay(QStatusBar* pStatusBar, QAbstractButton* pCancelButton) {
    m_pStatusBar = pStatusBar;
    m_pCancelButton = pCancelButton;
    if (m_pCancelButton) {
        m_pCancelButton->hide();
        // The button is the connection's context, so the connection ends when the button is
        // destroyed; a click outside a cancellable wait does nothing, because RequestCancel
        // ignores it.
        QObject::connect(m_pCancelButton, &QAbstractButton::clicked, m_pCancelButton,
                         [this] { RequestCancel(); });
    }
}

std::string CGuiFrontEnd::WaitText(const CWaitProgress& progress) {
    // A restart wait names only the address; an answer wait also gives the attempt and the attempt
    // count, as in attempt 2 of 3.
    if (progress.m_eKind == CWaitProgress::EKind::Restart)
        return FormatString(IDS_STATUS_WAIT_RESTART, {progress.m_strAddress});
    return FormatString(IDS_STATUS_WAIT_ANSWER,
                        {progress.m_strAddress, std::to_string(progress.m_nAttempt),
                         std::to_string(progress.m_nAttempts)});
}

void CGuiFrontEnd::BeginWait(const CWaitProgress& progress) {
    // Created once, on the first wait that has an application object, and kept for the front end's
    // life.
    if (!m_pInputFilter && QCoreApplication::instance()) {
        m_pInputFilter = std::make_unique<CInputFilter>(*this);
        QCoreApplication::instance()->installEventFilter(m_pInputFilter.get());
    }
    // The depth is recorded only when a wait starts, so a progress update sent from inside a
    // message box keeps the depth where the wait began.
    if (!m_bWaiting)
        m_nWaitModalDepth = m_nModalDepth;
    m_bWaiting = true;
    m_bCancellable = progress.m_bCancellable;
    // A step that cannot be cancelled drops an earlier request, so that request cannot take effect
    // when a later step is cancellable again.
    if (!m_bCancellable)
        m_bCancelRequested = false;
    if (m_pStatusBar)
        m_pStatusBar->showMessage(QString::fromStdString(WaitText(progress)));
    if (m_pCancelButton)
        m_pCancelButton->setVisible(m_bCancellable);
    ShowWaitInWindow(progress);
}

void CGuiFrontEnd::EndWait() {
    // The filter stays installed, but with these flags cleared FiltersInput is false and it
    // swallows nothing.
    m_bWaiting = false;
    m_bCancellable = false;
    m_bCancelRequested = false;
    if (m_pStatusBar)
        m_pStatusBar->clearMessage();
    if (m_pCancelButton)
        m_pCancelButton->hide();
    RemoveWaitInWindow();
}

void CGuiFrontEnd::ShowWaitInWindow(const CWaitProgress& progress) {
    // The topmost window ShowModal pushed; null when there is none or when it has been destroyed.
    QWidget* pWindow = m_modalWindows.empty() ? nullptr : m_modalWindows.back().data();
    // Only a wait begun in the window itself: one under a message box inside it is not.
    if (!m_bCancellable || !pWindow || m_nModalDepth != m_nWaitModalDepth) {
        RemoveWaitInWindow();
        return;
    }
    // A panel left in another window is removed and built again in the current one.
    if (m_pWindowWait && m_pWindowWait->parentWidget() != pWindow)
        RemoveWaitInWindow();
    if (!m_pWindowWait) {
        auto* pPanel = new QFrame(pWindow);
        pPanel->setObjectName(QStringLiteral("waitPanel"));
        pPanel->setFrameShape(QFrame::StyledPanel);
        pPanel->setAutoFillBackground(true);
        auto* pLayout = new QHBoxLayout(pPanel);
        auto* pText = new QLabel(pPanel);
        pText->setObjectName(QStringLiteral("waitText"));
        pText->setWordWrap(true);
        pLayout->addWidget(pText, 1);
        // The main window's words: the same button, where the user looks.
        auto* pCancel =
            new QPushButton(QCoreApplication::translate("orvan::CMainFrame", "Cancel"), pPanel);
        pCancel->setObjectName(QStringLiteral("waitCancel"));
        pCancel->setToolTip(QCoreApplication::translate("orvan::CMainFrame",
                                                        "Stop waiting for the access point (Esc)"));
        // NoFocus keeps keyboard focus where it was; the filter still lets clicks reach this
        // button.
        pCancel->setFocusPolicy(Qt::NoFocus);
        QObject::connect(pCancel, &QAbstractButton::clicked, pCancel, [this] { RequestCancel(); });
        pLayout->addWidget(pCancel);
        m_pWindowWait = pPanel;
        m_pWindowCancel = pCancel;
    }
    if (auto* pText = m_pWindowWait->findChild<QLabel*>(QStringLiteral("waitText")))
        pText->setText(QString::fromStdString(WaitText(progress)));
    // Over the window's foot, its buttons, which take no input in the wait anyway.
    const int nWidth = pWindow->width();
    // The height follows the width because the text wraps. For example, a 400 by 300 window with a
    // 40-pixel panel puts the panel at y = 260; a panel taller than its window starts at 0.
    const int nHeight = m_pWindowWait->hasHeightForWidth() ? m_pWindowWait->heightForWidth(nWidth)
                                                           : m_pWindowWait->sizeHint().height();
    m_pWindowWait->setGeometry(0, std::max(0, pWindow->height() - nHeight), nWidth, nHeight);
    m_pWindowWait->show();
    // Raised above its siblings, so it covers the buttons at the window's foot.
    m_pWindowWait->raise();
}

void CGuiFrontEnd::RemoveWaitInWindow() {
    // Never deleted from its own click: the click only asks for the cancel, and the wait
    // ends after it returned.
    delete m_pWindowWait.data();
}

bool CGuiFrontEnd::IsCancelRequested() {
    // A request only counts inside a wait that is still cancellable.
    return m_bWaiting && m_bCancellable && m_bCancelRequested;
}

void CGuiFrontEnd::RequestCancel() {
    if (m_bWaiting && m_bCancellable)
        m_bCancelRequested = true;
}

bool CGuiFrontEnd::FiltersInput() const {
    // A message box opened during the wait raises m_nModalDepth, so that box gets its normal
    // input.
    return m_bWaiting && m_bCancellable && m_nModalDepth == m_nWaitModalDepth;
}

bool CGuiFrontEnd::IsCancelButton(const QObject* pObject) const {
    if (!m_pCancelButton && !m_pWindowCancel)
        return false;
    // The walk goes up through the parents, so a click on a child of either button counts as a
    // click on the button.
    for (const QObject* p = pObject; p; p = p->parent())
        if ((m_pCancelButton && p == m_pCancelButton.data()) ||
            (m_pWindowCancel && p == m_pWindowCancel.data()))
            return true;
    return false;
}

} // namespace orvan
