// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include <QLineEdit>

#include "rules/DeviceText.h"

// A line edit for text an access point keeps (name, SSID, password, pass phrase). What
// can be typed is the core's rule for the field: its length, printable Latin-1 only.
// A value read from the access point is shown on one line with its control characters
// escaped; left as shown, it is given back with its bytes unchanged, so an untouched
// value is written back as it was read.

namespace orvan {

class CDeviceTextValidator;

class CDeviceTextEdit : public QLineEdit {
    Q_OBJECT
public:
    CDeviceTextEdit(EDeviceTextField eField, QWidget* pParent = nullptr);

    // The value read from the access point (Latin-1); cut to the field's length, as the
    // field holds no more.
    void SetDeviceText(const std::string& strText);
    // The field's text as Latin-1 bytes.
    std::string DeviceText() const;

    // A text longer than the field takes (typed or pasted) is cut to its length and
    // fnNotice is told the length, instead of the edit refusing or cutting it unseen.
    void SetCutNotice(std::function<void(std::size_t nMaxChars)> fnNotice);

private:
    void OnTextChanged(const QString& strText);

    EDeviceTextField m_eField;
    CDeviceTextValidator* m_pValidator = nullptr;
    std::function<void(std::size_t)> m_fnCutNotice;
    std::string m_strRead;
    QString m_strShown;
};

} // namespace orvan
