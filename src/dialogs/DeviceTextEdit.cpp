// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DeviceTextEdit.h"

#include <algorithm>

#include <QValidator>

#include "dialogs/DialogSupport.h"

namespace orvan {

// The field's rule, as Qt asks for it while the user types.
class CDeviceTextValidator : public QValidator {
public:
    CDeviceTextValidator(std::size_t nMaxChars, QObject* pParent)
        : QValidator(pParent), m_nMaxChars(nMaxChars) {}

    // A longer text gets through to be cut (and said so) by the field.
    void TakeLongerText() { m_bTakeLonger = true; }

    // Returns only Acceptable or Invalid, never Intermediate, so a bad character is refused as it
    // is typed. Each character must be in the Latin-1 range and pass IsDeviceTextChar. An empty
    // text is Acceptable, since all_of is true when there are no characters.
    State validate(QString& strInput, int&) const override {
        if (!m_bTakeLonger && static_cast<std::size_t>(strInput.size()) > m_nMaxChars)
            return Invalid;
        const bool bAllowed = std::all_of(strInput.cbegin(), strInput.cend(), [](QChar c) {
            return c.unicode() <= 0xFF && IsDeviceTextChar(static_cast<unsigned char>(c.unicode()));
        });
        return bAllowed ? Acceptable : Invalid;
    }

private:
    std::size_t m_nMaxChars;
    bool m_bTakeLonger = false;
};

CDeviceTextEdit::CDeviceTextEdit(EDeviceTextField eField, QWidget* pParent)
    : QLineEdit(pParent), m_eField(eField) {
    // maxLength and the validator share the field's limit until SetCutNotice lifts both.
    const std::size_t nMaxChars = DeviceTextRule(eField).m_nMaxChars;
    setMaxLength(static_cast<int>(nMaxChars));
    m_pValidator = new CDeviceTextValidator(nMaxChars, this);
    setValidator(m_pValidator);
}

void CDeviceTextEdit::SetDeviceText(const std::string& strText) {
    m_strRead = strText.substr(0, DeviceTextRule(m_eField).m_nMaxChars);
    setText(ShownDeviceText(m_strRead, 0));
    // Read back from the edit, so DeviceText compares against exactly what the edit holds.
    m_strShown = text();
}

void CDeviceTextEdit::SetCutNotice(std::function<void(std::size_t nMaxChars)> fnNotice) {
    m_fnCutNotice = std::move(fnNotice);
    // The edit's own limit would cut a paste before the field could tell.
    setMaxLength(32767);
    m_pValidator->TakeLongerText();
    // UniqueConnection keeps a second call from connecting the slot twice.
    connect(this, &QLineEdit::textChanged, this, &CDeviceTextEdit::OnTextChanged,
            Qt::UniqueConnection);
}

void CDeviceTextEdit::OnTextChanged(const QString& strText) {
    const std::size_t nMaxChars = DeviceTextRule(m_eField).m_nMaxChars;
    if (!m_fnCutNotice || static_cast<std::size_t>(strText.size()) <= nMaxChars)
        return;
    // setText fires textChanged again; that call finds the text within the limit and returns.
    setText(strText.left(static_cast<qsizetype>(nMaxChars)));
    m_fnCutNotice(nMaxChars);
}

std::string CDeviceTextEdit::DeviceText() const {
    const QString strText = text();
    // Untouched text returns the bytes as read, control characters included; after any edit, the
    // current text is converted instead.
    return strText == m_strShown ? m_strRead : ToDeviceText(strText);
}

} // namespace orvan
