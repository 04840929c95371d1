// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "common/FrontEnd.h"
#include "common/Timings.h"
#include "domain/Plan.h"
#include "snmp/SnmpCodec.h"
#include "support/SetLog.h"
#include "support/TempFolder.h"
#include "support/UdpSocket.h"

// Test helpers: a front end that records what it was asked to show, the simulator
// in a child process, and a scriptable fake agent served on the test's own thread.

namespace orvan {
class CSnmpManager;
}

namespace orvan::test {

// Short times so that retries and waits do not slow the suite down, yet long enough for a
// busy machine: an answered request returns with its answer, so only silence costs them.
CTimings FastTimings();

struct CShownMessage {
    std::string strText;
    std::string strCaption;
    unsigned nStyle = 0;
};

class CRecordingFrontEnd : public IFrontEnd {
public:
    int MessageBox(const std::string& strText, const std::string& strCaption,
                   unsigned nStyle) override;
    void BeginWaitCursor() override {
        ++m_nWaitCursors;
        ++m_nWaitDepth;
    }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void BeginBlocking() override { BeginWaitCursor(); }
    void EndBlocking() override { EndWaitCursor(); }
    // Questions and diagnostics are kept as they came, and shown worded as a message box
    // (answered from m_answers).
    bool Confirm(const CQuestion& question) override;
    void Noticed(const CDiagnostic& diagnostic) override;
    void KeepAlive() override;
    void PumpMessages(int nPasses) override;
    bool IsCancelRequested() override { return m_fnCancel && m_fnCancel(); }
    // Plans are kept as they came and answered with m_bApplyReviewed.
    bool Review(const CPlan& plan) override {
        m_reviewed.push_back(plan);
        if (m_fnOnReview)
            m_fnOnReview();
        return m_bApplyReviewed;
    }
    std::vector<CPlan> m_reviewed;
    bool m_bApplyReviewed = true;
    // Runs as a plan is reviewed: after the plan's reads, before the first write.
    std::function<void()> m_fnOnReview;

    std::vector<CShownMessage> m_messages;
    std::vector<CQuestion> m_questions;
    std::vector<CDiagnostic> m_diagnostics;
    // Answers to questions, used in order; IDNO/IDCANCEL when they run out.
    std::vector<int> m_answers;
    int m_nWaitCursors = 0;
    int m_nWaitDepth = 0;
    int m_nKeepAlives = 0;
    int m_nPumps = 0;
    // Runs on every keep-alive and message pass: serves fake agents, or starts a second request.
    std::function<void()> m_fnOnIdle;
    // Asked after every keep-alive of a wait: true ends the wait as the user's cancel would.
    std::function<bool()> m_fnCancel;
};

// Connects, trying again every 50 ms up to nAttempts times, so that an access point that is
// restarting has time to answer again.
bool ConnectWhenBack(CSnmpManager& manager, const std::string& strAddress,
                     const std::string& strPassword, int nAttempts = 40);

// orvanap-sim in a child process, stopped when this goes out of scope.
class CSimProcess {
public:
    // Extra arguments after --snmp-port/--tftp-port; false when it did not say "ready".
    bool Start(const std::vector<std::string>& args, int nSnmpPort, int nTftpPort = 0);
    // The same with --set-log in a temporary folder of its own (kept until this is gone).
    bool StartWithSetLog(const std::vector<std::string>& args, int nSnmpPort, int nTftpPort = 0);
    void Stop();
    ~CSimProcess() { Stop(); }
    pid_t Pid() const { return m_nPid; }

    // The set log of StartWithSetLog; empty without one.
    std::string SetLogPath() const;
    // What it logged so far (ReadSetLog): every set the simulator handled before it answered.
    std::vector<CLoggedSet> LoggedSets() const { return ReadSetLog(SetLogPath()); }

private:
    std::unique_ptr<CTempFolder> m_pLogFolder;
    pid_t m_nPid = -1;
};

// A fake SNMP agent on one loopback address; served only when Serve() is called.
class CFakeAgent {
public:
    using Handler = std::function<std::vector<CSnmpPdu>(const CSnmpPdu& request)>;

    CFakeAgent(const std::string& strAddress, int nPort, bool bListenBroadcast = false);
    ~CFakeAgent();
    CFakeAgent(const CFakeAgent&) = delete;
    CFakeAgent& operator=(const CFakeAgent&) = delete;

    // Reads what has arrived and sends the handler's answers.
    void Serve();
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // The handler's answers are sent this long after their request arrived (by a Serve()
    // at or after that time), as from an agent that answers late.
    void SetAnswerDelay(std::chrono::milliseconds delay) { m_answerDelay = delay; }
    // Sends raw bytes to the last client (for malformed-datagram tests).
    void SendRaw(const std::vector<uint8_t>& bytes);
    // The kernel stamps datagrams on arrival only a moment after the first socket of the
    // system asks for it (later still on a busy machine), and on reading until then. Waits
    // (at most about 2 s) until it does, for tests that measure with m_arrivals.
    bool WaitForArrivalStamps();

    std::vector<CSnmpPdu> m_requests;
    // When each request reached the agent's socket (the kernel's receive time), whenever
    // Serve() got to it: the manager's own timing, however late the test thread ran.
    std::vector<std::chrono::system_clock::time_point> m_arrivals;

private:
    void ServeSocket(int nSocket);
    int m_nSocket = -1;
    int m_nBroadcastSocket = -1;
    void SendTo(const std::vector<uint8_t>& bytes, const std::string& strPeer, int nPeerPort);
    Handler m_handler;
    std::string m_strLastPeer;
    int m_nLastPeerPort = 0;
    std::chrono::milliseconds m_answerDelay{0};
    // Answers held back by the delay: when they are due, the bytes and the peer.
    struct CHeldAnswer {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
        std::string strPeer;
        int nPeerPort = 0;
    };
    std::vector<CHeldAnswer> m_held;
};

// The answer an ordinary agent gives: same ID and community, the request's variables.
CSnmpPdu MakeResponse(const CSnmpPdu& request, long nErrorStatus = 0);
CSnmpVarBind IntVar(const std::vector<uint32_t>& oid, long nValue);
CSnmpVarBind TextVar(const std::vector<uint32_t>& oid, const std::string& strText);
CSnmpVarBind BytesVar(const std::vector<uint32_t>& oid, const std::vector<uint8_t>& bytes);
CSnmpVarBind AddressVar(const std::vector<uint32_t>& oid, const std::string& strAddress);

// Moves a read value into out: false (out unchanged) when there was none.
template <typename T> bool Take(std::optional<T> value, T& out) {
    if (!value)
        return false;
    out = std::move(*value);
    return true;
}

// The MIB beside the test programs.
// What an access point at strAddress (firmware 2.0, WEP off, its defaults) answers a get of
// asked: fake agents answer the reads a write plans with before it writes.
CSnmpVarBind PlausibleAnswer(const CSnmpVarBind& asked, const std::string& strAddress);

std::string TestMibPath();
// OID (with .0) of an object of our MIB.
std::vector<uint32_t> ObjectOid(const std::string& strName);

} // namespace orvan::test
