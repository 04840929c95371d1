#include "dialogs/DeviceTextEdit.h"

#include <algorithm>

#include <QValidator>

#include "dialogs/DialogSupport.h"

namespace orvan {

namespace {

// The field's rule, as Qt asks for it while the user types.
class CDeviceTextValidator : public QValidator {
public:
    CDeviceTextValidator(std::size_t nMaxChars, QObject* pParent)
        : QValidator(pParent), m_nMaxChars(nMaxChars) {}

    State validate(QString& strInput, int&) const override {
        if (static_cast<std::size_t>(strInput.size()) > m_nMaxChars)
            return Invalid;
        const bool bAllowed = std::all_of(strInput.cbegin(), strInput.cend(), [](QChar c) {
            return c.unicode() <= 0xFF && IsDeviceTextChar(static_cast<unsigned char>(c.unicode()));
        });
        return bAllowed ? Acceptable : Invalid;
    }

private:
    std::size_t m_nMaxChars;
};

} // namespace

CDeviceTextEdit::CDeviceTextEdit(EDeviceTextField eField, QWidget* pParent)
    : QLineEdit(pParent), m_eField(eField) {
    const std::size_t nMaxChars = DeviceTextRule(eField).m_nMaxChars;
    setMaxLength(static_cast<int>(nMaxChars));
    setValidator(new CDeviceTextValidator(nMaxChars, this));
}

void CDeviceTextEdit::SetDeviceText(const std::string& strText) {
    m_strRead = strText.substr(0, DeviceTextRule(m_eField).m_nMaxChars);
    setText(ShownDeviceText(m_strRead, 0));
    m_strShown = text();
}

std::string CDeviceTextEdit::DeviceText() const {
    const QString strText = text();
    return strText == m_strShown ? m_strRead : ToDeviceText(strText);
}

} // namespace orvan
