// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QSpinBox>

class QLineEdit;

namespace orvan {

// A number field with an up-down control beside it. Unlike a plain spin box it
// keeps whatever is typed (within the field's length), so that the owning dialog
// can check each change and answer it with its own message; the arrows move the
// value the way the owner says. Nothing typed is brought into a range when the field
// is left: a field whose rule is narrower than what it holds takes the widest range
// its length allows, and the owner refuses what its rule does not take.
class CUpDownEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit CUpDownEdit(QWidget* pParent = nullptr);

    // The field the number is typed into.
    QLineEdit* Edit() const { return lineEdit(); }

    // Only digits may be typed (default); otherwise any character reaches the owner.
    void SetDigitsOnly(bool bDigitsOnly) { m_bDigitsOnly = bDigitsOnly; }
    void SetMaxChars(int nChars);
    // The new value after nSteps clicks (negative: down) from nValue; by default one
    // per click within the range.
    void SetStepper(std::function<int(int nValue, int nSteps)> fnStep) {
        m_fnStep = std::move(fnStep);
    }
    // The owner's check of what was typed, run as the field is left and on Enter, before the
    // field reads its text; false when the check corrected it (Enter then goes no further).
    void SetLeaveCheck(std::function<bool()> fnCheck) { m_fnLeaveCheck = std::move(fnCheck); }

    void stepBy(int nSteps) override;

protected:
    QValidator::State validate(QString& strInput, int& nPos) const override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    bool m_bDigitsOnly = true;
    std::function<bool()> m_fnLeaveCheck;
    std::function<int(int, int)> m_fnStep;
};

} // namespace orvan
