// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the core needs from whoever shows it to a person: message boxes and
// questions, the wait cursor, keeping the window alive while a request blocks, what
// it waits for and whether the user ended the wait. The desktop program, the command
// line and the tests each implement it.

namespace orvan {

struct CPlan;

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

// What a blocking wait is for, as a status line tells it.
struct CWaitProgress {
    enum class EKind {
        Answer,  // a request waits for the access point's answer
        Restart, // the access point was told to restart and is given time for it
    };
    EKind m_eKind = EKind::Answer;
    // The access point waited for (dotted address).
    std::string m_strAddress;
    // Attempt m_nAttempt (from 1) of at most m_nAttempts; both 0 for a wait without attempts.
    int m_nAttempt = 0;
    int m_nAttempts = 0;
    // The user may end it; the wait then stops at once and reports itself cancelled.
    bool m_bCancellable = false;
};

// A question the core needs answered before it goes on: its kind and the facts a front
// end words it with. Nobody there to answer means No: every question's default declines.
enum class EQuestion {
    Restart,              // restart the access point
    LoadDefaults,         // reset it to its factory defaults
    NewAddress,           // the settings move it to m_strNewAddress
    EmptyMacTable,        // MAC filtering on with an empty list locks every station out
    RestoreIncomplete,    // some values of the file are missing or invalid (m_keys)
    RestoreEmptyMacTable, // the restore would leave MAC filtering on with an empty list
};

struct CQuestion {
    EQuestion m_eKind = EQuestion::Restart;
    std::string m_strAddress;    // the access point it is about
    std::string m_strNewAddress; // NewAddress
    std::vector<std::string> m_keys;
    // The plan the question is about, when it is asked before a write; null otherwise.
    const CPlan* m_pPlan = nullptr;
};

// What the SNMP manager noticed while it worked, for the front end to show or log.
enum class EDiagnostic {
    LibraryFailed,      // the SNMP library could not be started; m_strDetail: why
    MibFailed,          // the MIB could not be created
    ComponentFailure,   // m_strDetail: the component's source and description
    UnexpectedAnswer,   // an answer that could not be read; m_strDetail: where
    BadKeyLength,       // a WEP key of the answer does not fit its mode
    BadDefaultKey,      // the default key of the answer is out of range
    JournalIndexFailed, // the journal's index line of a write could not be added; m_strDetail:
                        // where
};

struct CDiagnostic {
    EDiagnostic m_eKind = EDiagnostic::UnexpectedAnswer;
    std::string m_strDetail;
    bool operator==(const CDiagnostic&) const = default;
};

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
    // The core blocks from BeginBlocking to EndBlocking (nested calls pair up), calling
    // KeepAlive meanwhile: a front end shows that it is busy as it sees fit.
    virtual void BeginBlocking() {}
    virtual void EndBlocking() {}
    // Handles whatever is queued, nPasses times over.
    virtual void PumpMessages(int nPasses) = 0;

    // Asks a question of the core; true to go on. The default answer declines.
    virtual bool Confirm(const CQuestion& question) {
        (void)question;
        return false;
    }
    // Shows what a write will do before it goes out; true to write it. A front end that
    // shows nothing writes what its caller asked for (the caller reviewed it: --dry-run).
    virtual bool Review(const CPlan& plan) {
        (void)plan;
        return true;
    }
    // The SNMP manager noticed something the user may need to know (an answer it could
    // not read, a library that failed): shown, logged or kept for a report.
    virtual void Noticed(const CDiagnostic& diagnostic) { (void)diagnostic; }

    // A blocking wait begins, or goes on to its next attempt; EndWait follows each. Front
    // ends that show nothing of it keep these as they are.
    virtual void BeginWait(const CWaitProgress& progress) { (void)progress; }
    virtual void EndWait() {}
    // Whether the user asked to end the cancellable wait under way; asked after every
    // keep-alive, so that a cancel ends the wait at once. Never true outside such a wait.
    virtual bool IsCancelRequested() { return false; }
};

// Waits nMilliseconds, calling the front end's KeepAlive every nIntervalMs meanwhile.
// False when the user cancelled the wait (see IsCancelRequested) before its end.
bool WaitAlive(IFrontEnd& frontEnd, int nMilliseconds, int nIntervalMs);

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
