// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QString>
#include <QWidget>

class QLineEdit;

namespace orvan {

class COctetValidator;

// A dotted IPv4 address typed in four fields, each with its own range. A dot or
// a third digit moves on to the next field; Backspace in an empty field goes back.
// A field keeps the digits typed, also outside its range: nothing is cut or clamped
// behind the user's back. The owner refuses such a value and says why.
class CIpAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressCtrl(QWidget* pParent = nullptr);

    // Field nField (0 to 3) takes nMin to nMax (within 0 to 255).
    void SetFieldRange(int nField, int nMin, int nMax);
    int FieldMin(int nField) const { return m_nMin[static_cast<std::size_t>(nField)]; }
    int FieldMax(int nField) const { return m_nMax[static_cast<std::size_t>(nField)]; }
    // True when every field holds a number.
    bool IsComplete() const;
    bool IsBlank() const;
    // The first field that holds a number outside its range; -1 when none does.
    int FirstFieldOutOfRange() const;
    // The four fields as typed; a blank field reads as 0.
    std::array<int, 4> Fields() const;
    // "a.b.c.d" of Fields().
    QString Address() const;
    // Fills the fields from "a.b.c.d" (each part 0 to 255); false (fields unchanged) for
    // anything else.
    bool SetAddress(const QString& strAddress);
    void Clear();
    QLineEdit* Field(int nField) const { return m_fields[static_cast<std::size_t>(nField)]; }

signals:
    void Changed();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnFieldEdited(int nField);

    std::array<QLineEdit*, 4> m_fields{};
    std::array<COctetValidator*, 4> m_validators{};
    std::array<int, 4> m_nMin{0, 0, 0, 0};
    std::array<int, 4> m_nMax{255, 255, 255, 255};
};

} // namespace orvan
