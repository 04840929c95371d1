// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/IpAddressCtrl.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace orvan {

// Up to three digits. A value outside the field's range stays as typed (intermediate): the
// owner refuses it with a message, rather than the field changing it unseen.
class COctetValidator : public QValidator {
public:
    // The range starts as the owner's own m_nMin and m_nMax for the field; SetRange later keeps
    // the two in step.
    COctetValidator(int nMin, int nMax, QObject* pParent)
        : QValidator(pParent), m_nMin(nMin), m_nMax(nMax) {}
    void SetRange(int nMin, int nMax) {
        m_nMin = nMin;
        m_nMax = nMax;
    }
    // An empty field is Intermediate, so the user can clear it. More than three characters, or any
    // character that is not a digit, is Invalid, and QLineEdit refuses the keystroke. Digits
    // outside m_nMin to m_nMax are Intermediate: for example, "300" with the range 0 to 255 stays
    // in the field, but the field no longer reports acceptable input.
    State validate(QString& strInput, int&) const override {
        if (strInput.isEmpty())
            return Intermediate;
        if (strInput.size() > 3)
            return Invalid;
        for (QChar c : strInput)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        // At most three digits reach this point, so toInt cannot overflow; "007" reads as 7.
        const int nValue = strInput.toInt();
        return nValue < m_nMin || nValue > m_nMax ? Intermediate : Acceptable;
    }

private:
    int m_nMin;
    int m_nMax;
};

CIpAddressCtrl::CIpAddressCtrl(QWidget* pParent) : QWidget(pParent) {
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    // Each field is as wide as four zeros plus 12 pixels. That is one digit more than the field
    // can hold, so three digits fit with room to spare.
    const int nWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000")) + 12;
    for (int i = 0; i < 4; ++i) {
        auto* pField = new QLineEdit(this);
        pField->setObjectName(QStringLiteral("field%1").arg(i));
        pField->setAlignment(Qt::AlignCenter);
        pField->setMaxLength(3);
        pField->setFixedWidth(nWidth);
        const auto n = static_cast<std::size_t>(i);
        // The validator is parented to its field, so it is deleted with the field.
        m_validators[n] = new COctetValidator(m_nMin[n], m_nMax[n], pField);
        pField->setValidator(m_validators[n]);
        // Dot and Backspace are handled in eventFilter before the field sees them.
        pField->installEventFilter(this);
        // textEdited fires only when the user types, so SetAddress and Clear never move the focus
        // on. textChanged fires for those calls too, so Changed is emitted for every change.
        connect(pField, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
        connect(pField, &QLineEdit::textChanged, this, &CIpAddressCtrl::Changed);
        m_fields[n] = pField;
        pLayout->addWidget(pField);
        if (i < 3)
            pLayout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    pLayout->addStretch(1);
    // Giving focus to the control puts the cursor in the first field.
    setFocusProxy(m_fields[0]);
}

void CIpAddressCtrl::SetFieldRange(int nField, int nMin, int nMax) {
    if (nField < 0 || nField > 3)
        return;
    // The minimum is clamped first, then the maximum is clamped to no less than it, so the range
    // never inverts. For example, (300, 10) becomes 255 to 255.
    nMin = std::clamp(nMin, 0, 255);
    nMax = std::clamp(nMax, nMin, 255);
    const auto n = static_cast<std::size_t>(nField);
    m_nMin[n] = nMin;
    m_nMax[n] = nMax;
    m_validators[n]->SetRange(nMin, nMax);
}

bool CIpAddressCtrl::IsComplete() const {
    return std::all_of(m_fields.begin(), m_fields.end(),
                       [](const QLineEdit* p) { return !p->text().isEmpty(); });
}

bool CIpAddressCtrl::IsBlank() const {
    return std::all_of(m_fields.begin(), m_fields.end(),
                       [](const QLineEdit* p) { return p->text().isEmpty(); });
}

// Blank fields are skipped, so only typed numbers are checked. For example, with field 0 limited
// to 1 to 223, "0" typed there returns 0.
int CIpAddressCtrl::FirstFieldOutOfRange() const {
    for (std::size_t n = 0; n < m_fields.size(); ++n) {
        const QString strText = m_fields[n]->text();
        if (strText.isEmpty())
            continue;
        const int nValue = strText.toInt();
        if (nValue < m_nMin[n] || nValue > m_nMax[n])
            return static_cast<int>(n);
    }
    return -1;
}

std::array<int, 4> CIpAddressCtrl::Fields() const {
    std::array<int, 4> values{};
    for (std::size_t n = 0; n < m_fields.size(); ++n)
        values[n] = m_fields[n]->text().toInt();
    return values;
}

// Because blank fields read as 0, an incomplete control still yields a four-part address.
QString CIpAddressCtrl::Address() const {
    const std::array<int, 4> values = Fields();
    return QString::asprintf("%d.%d.%d.%d", values[0], values[1], values[2], values[3]);
}

bool CIpAddressCtrl::SetAddress(const QString& strAddress) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(strAddress.trimmed());
    if (!match.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        if (match.captured(i + 1).toInt() > 255)
            return false;
    for (int i = 0; i < 4; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(
            QString::number(match.captured(i + 1).toInt()));
    return true;
}

void CIpAddressCtrl::Clear() {
    for (QLineEdit* pField : m_fields)
        pField->clear();
}

// After a third digit in fields 0 to 2, the next field's text is selected, so the next keystrokes
// replace it.
void CIpAddressCtrl::OnFieldEdited(int nField) {
    QLineEdit* pField = m_fields[static_cast<std::size_t>(nField)];
    if (pField->text().size() == 3 && nField < 3) {
        QLineEdit* pNext = m_fields[static_cast<std::size_t>(nField) + 1];
        pNext->setFocus();
        pNext->selectAll();
    }
}

// Only key presses on the four fields are handled here. Everything else goes to the base class.
bool CIpAddressCtrl::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(pWatched, pEvent);
    const auto it = std::find(m_fields.begin(), m_fields.end(), pWatched);
    if (it == m_fields.end())
        return QWidget::eventFilter(pWatched, pEvent);
    const int nField = static_cast<int>(it - m_fields.begin());
    const auto* pKey = static_cast<QKeyEvent*>(pEvent);
    // A dot is always swallowed; it moves on only from a non-empty field that is not the last.
    if (pKey->key() == Qt::Key_Period) {
        if (nField < 3 && !(*it)->text().isEmpty()) {
            QLineEdit* pNext = m_fields[static_cast<std::size_t>(nField) + 1];
            pNext->setFocus();
            pNext->selectAll();
        }
        return true;
    }
    if (pKey->key() == Qt::Key_Backspace && (*it)->text().isEmpty() && nField > 0) {
        QLineEdit* pPrevious = m_fields[static_cast<std::size_t>(nField) - 1];
        pPrevious->setFocus();
        // The cursor goes to the end of the previous field without selecting. The Backspace is
        // swallowed, so that field's last digit is kept until the next Backspace.
        pPrevious->end(false);
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

} // namespace orvan
