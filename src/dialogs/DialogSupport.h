#pragma once

#include <initializer_list>
#include <string>

#include <QString>

#include "common/FrontEnd.h"
#include "dialogs/DialogHost.h"

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces every configuration dialog uses.

namespace orvan {

// A string of the string table as Qt text.
QString LoadQString(unsigned nId);

// Texts an access point holds are single bytes; the dialogs let only such
// characters be typed, so nothing is lost on the way.
QString FromDeviceText(const std::string& strText);
std::string ToDeviceText(const QString& strText);
// Limits a field to printable single-byte characters and nMaxChars of them.
void LimitToDeviceText(QLineEdit* pEdit, int nMaxChars);

// A message box with texts from the string table; 0 as caption gives the program's title.
int ShowMessageId(IFrontEnd& frontEnd, unsigned nTextId, unsigned nCaptionId, unsigned nStyle);

// The help button and F1 both open help topic nTopic.
void InstallHelp(QWidget* pDialog, QAbstractButton* pButton, const CDialogHost& host,
                 unsigned nTopic);

// A push button named for tests to find; strText comes translated from the caller.
QPushButton* MakeButton(QWidget* pParent, const QString& strText, const char* pszObjectName);

// The row of buttons under a dialog's fields: left ones at the left edge, right ones at the
// right edge, in the order given.
QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right);

// Focus to the field with its whole text selected (the caret goes to its end, in view).
void FocusAndSelect(QLineEdit* pEdit);

} // namespace orvan
