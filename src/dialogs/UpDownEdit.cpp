// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/UpDownEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace orvan {

CUpDownEdit::CUpDownEdit(QWidget* pParent) : QSpinBox(pParent) {
    // A value that cannot be read yet stays in the field until it is left.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void CUpDownEdit::SetMaxChars(int nChars) {
    lineEdit()->setMaxLength(nChars);
}

void CUpDownEdit::stepBy(int nSteps) {
    if (!m_fnStep) {
        QSpinBox::stepBy(nSteps);
        return;
    }
    setValue(m_fnStep(value(), nSteps));
    selectAll();
}

void CUpDownEdit::focusOutEvent(QFocusEvent* pEvent) {
    if (m_fnLeaveCheck)
        m_fnLeaveCheck();
    QSpinBox::focusOutEvent(pEvent);
}

void CUpDownEdit::keyPressEvent(QKeyEvent* pEvent) {
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && m_fnLeaveCheck && !m_fnLeaveCheck()) {
        // The corrected value is for the user to see before it goes anywhere.
        pEvent->accept();
        return;
    }
    QSpinBox::keyPressEvent(pEvent);
}

QValidator::State CUpDownEdit::validate(QString& strInput, int&) const {
    if (strInput.isEmpty())
        return QValidator::Intermediate;
    for (QChar c : strInput) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return m_bDigitsOnly ? QValidator::Invalid : QValidator::Intermediate;
    }
    bool bOk = false;
    const int nValue = strInput.toInt(&bOk);
    return bOk && nValue >= minimum() && nValue <= maximum() ? QValidator::Acceptable
                                                             : QValidator::Intermediate;
}

} // namespace orvan
