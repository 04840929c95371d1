#pragma once

#include <string>

// What the core needs from whoever shows it to a person: message boxes and
// questions, the wait cursor, and keeping the window alive while a request
// blocks. The desktop program, the command line and the tests each implement it.

namespace orvan {

// Message box styles and answers, named after the desktop conventions the
// program's messages were written for.
enum EMessageStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button (No, Cancel) is the default: for questions whose Yes destroys.
    MB_DEFBUTTON2 = 0x100,
};
constexpr unsigned MB_BUTTON_MASK = 0xF;
constexpr unsigned MB_ICON_MASK = 0xF0;
constexpr unsigned MB_DEFAULT_MASK = 0xF00;

enum EMessageAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IFrontEnd {
public:
    virtual ~IFrontEnd() = default;

    // Shows a message or asks a question; returns the answer (IDOK for a plain message).
    virtual int MessageBox(const std::string& strText, const std::string& strCaption,
                           unsigned nStyle) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Called every few milliseconds while a request waits: repaint, timers, but no user input.
    virtual void KeepAlive() = 0;
    // Handles whatever is queued, nPasses times over.
    virtual void PumpMessages(int nPasses) = 0;
};

// Waits nMilliseconds, calling the front end's KeepAlive every nIntervalMs meanwhile.
void WaitAlive(IFrontEnd& frontEnd, int nMilliseconds, int nIntervalMs);

// What a box answers when nobody picks a button: No to a question, Cancel to an
// OK/Cancel box, OK otherwise.
int DefaultAnswer(unsigned nStyle);

// A front end that shows nothing and answers every question with its default.
class CSilentFrontEnd : public IFrontEnd {
public:
    int MessageBox(const std::string&, const std::string&, unsigned nStyle) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void KeepAlive() override {}
    void PumpMessages(int) override {}
};

} // namespace orvan
