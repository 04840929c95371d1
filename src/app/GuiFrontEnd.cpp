#include "app/GuiFrontEnd.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

namespace {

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

} // namespace

int CGuiFrontEnd::MessageBox(const std::string& strText, const std::string& strCaption,
                             unsigned nStyle) {
    const std::string strTitle = strCaption.empty() ? LoadString(IDS_APP_TITLE) : strCaption;
    if (m_bScripted) {
        m_shownMessages.push_back({strText, strTitle, nStyle});
        if ((nStyle & MB_BUTTON_MASK) == MB_OK)
            return IDOK;
        if (m_messageAnswers.empty())
            return DefaultAnswer(nStyle);
        const int nAnswer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return nAnswer;
    }

    const std::unique_ptr<QMessageBox> pBox = CreateMessageBox(strText, strTitle, nStyle);
    CArrowWhileModal arrow;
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
        return DefaultAnswer(nStyle);
    }
}

std::unique_ptr<QMessageBox> CGuiFrontEnd::CreateMessageBox(const std::string& strText,
                                                            const std::string& strCaption,
                                                            unsigned nStyle) const {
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
    auto pBox = std::make_unique<QMessageBox>(IconOf(nStyle), QString::fromStdString(strCaption),
                                              QString::fromStdString(strText), buttons,
                                              m_pMainWindow.data());
    // A question whose Yes destroys: Enter (and Escape) must not say Yes.
    if ((nStyle & MB_DEFAULT_MASK) == MB_DEFBUTTON2) {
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
    ++m_nWaitDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CGuiFrontEnd::EndWaitCursor() {
    if (m_nWaitDepth <= 0)
        return;
    --m_nWaitDepth;
    QApplication::restoreOverrideCursor();
}

void CGuiFrontEnd::KeepAlive() {
    // Paint, timers and sockets, but no clicks or keys: the user cannot start a
    // second exchange while one is waiting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CGuiFrontEnd::PumpMessages(int nPasses) {
    for (int i = 0; i < nPasses; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int CGuiFrontEnd::ExecDialog(QDialog& dialog) {
    m_shownDialogs.push_back(dialog.metaObject()->className());
    if (m_bScripted) {
        dialog.setResult(QDialog::Rejected);
        if (!m_dialogScripts.empty()) {
            DialogScript script = std::move(m_dialogScripts.front());
            m_dialogScripts.pop_front();
            script(dialog);
        }
        return dialog.result();
    }
    CArrowWhileModal arrow;
    return dialog.exec();
}

} // namespace orvan
