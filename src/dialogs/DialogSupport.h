// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>

#include <QString>

#include "common/FrontEnd.h"
#include "dialogs/DialogHost.h"
#include "rules/DeviceText.h"

namespace orvan {
class CSession;
struct COutcome;
} // namespace orvan

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces every configuration dialog uses.

namespace orvan {

// A string of the string table as Qt text.
QString LoadQString(unsigned nId);

// Texts an access point holds are single bytes, read as Latin-1; fields for them are
// CDeviceTextEdit (dialogs/DeviceTextEdit.h), which let only such characters be typed.
std::string ToDeviceText(const QString& strText);
// Device text for showing: one line, control characters escaped, cut with a mark when
// longer than nMaxChars (0: whole).
QString ShownDeviceText(const std::string& strText, std::size_t nMaxChars = DISPLAY_TEXT_MAX_CHARS);

// A message box with texts from the string table; 0 as caption gives the program's title.
int ShowMessageId(IFrontEnd& frontEnd, unsigned nTextId, unsigned nCaptionId, unsigned nStyle);

// What went wrong in an outcome (its string ID; the refusals of a password with their own
// caption, any other with nCaptionId, or the program's title for 0), with strDetail after
// the text when there is one. Nothing for an outcome that went through or was cancelled.
void ShowOutcome(IFrontEnd& frontEnd, const COutcome& outcome, unsigned nStyle,
                 const std::string& strDetail = {}, unsigned nCaptionId = 0);
// The same as an error message (the warning icon) titled with what failed (nCaptionId).
void ShowFailure(IFrontEnd& frontEnd, const COutcome& outcome, unsigned nCaptionId,
                 const std::string& strDetail = {});

// What the read-back after a write found, in one line for a status bar: verified, or each
// item the access point did not take; empty when nothing was read back.
std::string VerifyStatusText(const COutcome& outcome);

// A dialog's title with the access point it works on: "Title - 192.0.2.4".
QString AccessPointTitle(const QString& strTitle, const std::string& strAddress);

// The commands of new firmware (MAC access control, the password) are offered only for an
// access point that is open, is new firmware, and was opened with its password.
bool NewFirmwareCommandsAllowed(const CSession& session);

// The help button and F1 both open help topic nTopic.
void InstallHelp(QWidget* pDialog, QAbstractButton* pButton, const CDialogHost& host,
                 unsigned nTopic);

// A field that only shows a value: read-only, out of the tab order, and painted in the
// window's colour, so that it does not look like one to type in.
QLineEdit* MakeReadOnlyField(QWidget* pParent, const char* pszObjectName);

// Wide enough for strSample in its own font, frame and margins included (the longest text
// the field is meant to show), whatever the scale the window is drawn at.
void FitFieldTo(QLineEdit* pEdit, const QString& strSample);
// The width a line edit needs to show strText whole.
int FieldWidthFor(const QLineEdit* pEdit, const QString& strText);

// A push button named for tests to find; strText comes translated from the caller.
QPushButton* MakeButton(QWidget* pParent, const QString& strText, const char* pszObjectName);

// The row of buttons under a dialog's fields: left ones at the left edge, right ones at the
// right edge, in the order given.
QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right);

// Focus to the field with its whole text selected (the caret goes to its end, in view).
void FocusAndSelect(QLineEdit* pEdit);

} // namespace orvan
