// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "common/FrontEnd.h"
#include "domain/Plan.h"

class QAbstractButton;
class QDialog;
class QMessageBox;
class QObject;
class QStatusBar;
class QWidget;

namespace orvan {

// The desktop program's front end: message boxes, the wait cursor, keeping the
// window painted while a request blocks, and running modal dialogs. A wait for an
// access point shows in the status bar (what is waited for, which attempt) with a Cancel
// button; while a cancellable wait runs, Esc and that button end it, and every other
// click and key is dropped, so that no second command starts in the wait.
//
// MessageBox and ExecDialog are virtual, so that a subclass (the tests') can answer them
// without showing anything modal.
class CGuiFrontEnd : public IFrontEnd {
public:
    CGuiFrontEnd();
    ~CGuiFrontEnd() override;
    CGuiFrontEnd(const CGuiFrontEnd&) = delete;
    CGuiFrontEnd& operator=(const CGuiFrontEnd&) = delete;

    int MessageBox(const std::string& strText, const std::string& strCaption,
                   unsigned nStyle) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void KeepAlive() override;
    // The core blocks: the wait cursor.
    void BeginBlocking() override { BeginWaitCursor(); }
    void EndBlocking() override { EndWaitCursor(); }
    // A question that comes with its plan is asked on the review page, above the plan; a
    // Yes there stands for the review of that same plan, which is not shown twice.
    bool Confirm(const CQuestion& question) override;
    // The review page (CPlanReviewDlg), run through ExecDialog: true on Apply.
    bool Review(const CPlan& plan) override;
    void Noticed(const CDiagnostic& diagnostic) override;
    void PumpMessages(int nPasses) override;
    void BeginWait(const CWaitProgress& progress) override;
    void EndWait() override;
    bool IsCancelRequested() override;

    // Where waits are shown: the status bar's message, and the button that cancels them
    // (shown only while a cancellable wait runs).
    void SetWaitDisplay(QStatusBar* pStatusBar, QAbstractButton* pCancelButton);
    // The user asks to end the wait: taken only while a cancellable wait runs.
    void RequestCancel();
    // The status bar's text for a wait.
    static std::string WaitText(const CWaitProgress& progress);

    // Runs a dialog modally; returns its result (QDialog::Accepted or Rejected, or
    // whatever it passed to done()).
    virtual int ExecDialog(QDialog& dialog);

    // The window that owns message boxes.
    void SetMainWindow(QWidget* pWindow);
    // The box MessageBox runs for these, not yet shown: its buttons, the default one
    // (the second for MB_DEFBUTTON2) and its icon.
    std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& strText,
                                                  const std::string& strCaption,
                                                  unsigned nStyle) const;

protected:
    // Counts a modal window for as long as fnShow runs: a wait begun before it does not
    // hold the window's input.
    // pWindow: the window shown, where a cancellable wait begun in it shows its own Cancel
    // (the status bar's is behind it).
    int ShowModal(const std::function<int()>& fnShow, QWidget* pWindow = nullptr);
    // A wait is under way.
    bool IsWaiting() const { return m_bWaiting; }
    // Wait cursors begun and not yet ended.
    int WaitDepth() const { return m_nWaitDepth; }

private:
    class CInputFilter;
    // The user's input is held to Esc and the Cancel button: a cancellable wait runs, and
    // no modal window was opened inside it.
    bool FiltersInput() const;
    bool IsCancelButton(const QObject* pObject) const;
    // A cancellable wait that began in a modal window shows what it waits for at the
    // window's foot, with a Cancel button; any other wait takes it away.
    void ShowWaitInWindow(const CWaitProgress& progress);
    void RemoveWaitInWindow();

    // Runs the review page of plan with the question above it (empty: none).
    bool ShowReview(const CPlan& plan, const std::string& strQuestion, bool bDefaultCancel);

    QPointer<QWidget> m_pMainWindow;
    // The plan a question's Yes was given on, as it was shown, until its own review comes.
    const CPlan* m_pApprovedPlan = nullptr;
    CPlan m_approvedPlan;
    int m_nWaitDepth = 0;

    QPointer<QStatusBar> m_pStatusBar;
    QPointer<QAbstractButton> m_pCancelButton;
    std::unique_ptr<CInputFilter> m_pInputFilter;
    bool m_bWaiting = false;
    bool m_bCancellable = false;
    bool m_bCancelRequested = false;
    // Modal windows open now, and when the wait began: one opened inside the wait (a
    // message of the request) gets the user's input as ever.
    int m_nModalDepth = 0;
    int m_nWaitModalDepth = 0;
    // The windows ShowModal runs now, innermost last (null where it was not told).
    std::vector<QPointer<QWidget>> m_modalWindows;
    QPointer<QWidget> m_pWindowWait;
    QPointer<QAbstractButton> m_pWindowCancel;
};

} // namespace orvan
