#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "common/FrontEnd.h"

class QDialog;
class QMessageBox;
class QWidget;

namespace orvan {

// The desktop program's front end: message boxes, the wait cursor, keeping the
// window painted while a request blocks, and running modal dialogs.
//
// In scripted mode (tests) nothing modal is ever shown: message boxes are recorded
// and answered from a queue, and each modal dialog is handed to the next script,
// which fills it as a user would and accepts or rejects it. An empty queue answers
// No / Cancel, so a test never blocks on a window.
class CGuiFrontEnd : public IFrontEnd {
public:
    struct CShownMessage {
        std::string strText;
        std::string strCaption;
        unsigned nStyle = 0;
    };
    using DialogScript = std::function<void(QDialog&)>;

    int MessageBox(const std::string& strText, const std::string& strCaption,
                   unsigned nStyle) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void KeepAlive() override;
    void PumpMessages(int nPasses) override;

    // Runs a dialog modally; returns its result (QDialog::Accepted or Rejected, or
    // whatever it passed to done()).
    int ExecDialog(QDialog& dialog);

    // The window that owns message boxes.
    void SetMainWindow(QWidget* pWindow);
    // The box MessageBox runs for these, not yet shown: its buttons, the default one
    // (the second for MB_DEFBUTTON2) and its icon.
    std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& strText,
                                                  const std::string& strCaption,
                                                  unsigned nStyle) const;

    // --- test seam ---
    void SetScripted(bool bScripted) { m_bScripted = bScripted; }
    bool IsScripted() const { return m_bScripted; }
    // Answers to questions (IDYES, IDNO, IDOK, IDCANCEL), used in order.
    std::deque<int> m_messageAnswers;
    // Scripts for the next modal dialogs, used in order.
    std::deque<DialogScript> m_dialogScripts;
    // What was shown: every message, and the class name of every dialog run.
    std::vector<CShownMessage> m_shownMessages;
    std::vector<std::string> m_shownDialogs;
    // Wait cursors begun and not yet ended.
    int WaitDepth() const { return m_nWaitDepth; }

private:
    QPointer<QWidget> m_pMainWindow;
    bool m_bScripted = false;
    int m_nWaitDepth = 0;
};

} // namespace orvan
