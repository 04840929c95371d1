// SPDX-License-Identifier: GPL-3.0-or-later
// Responsiveness of the desktop program: a 10 ms timer ticks in the program's own event
// loop while the list view runs a discovery cycle, and while it opens an access point
// that never answers (four attempts). The longest gap between two ticks is how long
// the window went without handling its events.
//   bench_gui_ticks --port P [--silent-address A] [--idle-ms N]
//   bench_gui_ticks --port P --memory-rows N [--idle-ms N]
// The second form measures memory instead: once the list shows N rows, the program idles
// for --idle-ms and reports its peak and current resident set (VmHWM, VmRSS).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; settings go to
// a temporary folder; modal dialogs and message boxes are answered by script.

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <unistd.h>

#include "BenchCommon.h"
#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/MainFrame.h"
#include "app/OrvanAPApp.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "operations/SessionAccess.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"

#include <QLineEdit>

using namespace orvan;
using namespace orvan::bench;

namespace {

// Time the hypervisor ran something else on this machine's virtual CPUs (all of them),
// in milliseconds since boot: the "steal" column of /proc/stat.
double StealMs() {
    std::FILE* pFile = std::fopen("/proc/stat", "r");
    if (!pFile)
        return 0;
    unsigned long long n[8] = {};
    const int nRead = std::fscanf(pFile, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &n[0],
                                  &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]);
    std::fclose(pFile);
    const long nTicks = sysconf(_SC_CLK_TCK);
    return nRead == 8 && nTicks > 0
               ? static_cast<double>(n[7]) * 1000.0 / static_cast<double>(nTicks)
               : 0;
}

// Records the time of every tick of a 10 ms timer.
class CTicker {
public:
    CTicker() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_ticks.push_back(Clock::now()); });
    }
    void Start() {
        m_dStealAtStart = StealMs();
        m_ticks.clear();
        m_start = Clock::now();
        m_ticks.push_back(m_start);
        m_timer.start();
    }
    void Stop() {
        m_timer.stop();
        m_ticks.push_back(Clock::now());
        m_dStealMs = StealMs() - m_dStealAtStart;
    }
    double StealMsDuring() const { return m_dStealMs; }
    // The gaps between ticks (the start and the stop count as ticks), in milliseconds.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < m_ticks.size(); ++i)
            gaps.push_back(MicrosecondsSince(m_ticks[i - 1], m_ticks[i]) / 1000.0);
        return gaps;
    }
    double ElapsedMs() const { return MicrosecondsSince(m_start, m_ticks.back()) / 1000.0; }
    // Where the gaps over dLimitMs ended, in milliseconds from the start, with their length.
    std::string LongGaps(double dLimitMs) const {
        std::string str;
        for (std::size_t i = 1; i < m_ticks.size(); ++i) {
            const double dGap = MicrosecondsSince(m_ticks[i - 1], m_ticks[i]) / 1000.0;
            if (dGap <= dLimitMs)
                continue;
            char sz[64];
            std::snprintf(sz, sizeof sz, "%s[%.1f, %.1f]", str.empty() ? "" : ", ",
                          MicrosecondsSince(m_start, m_ticks[i]) / 1000.0, dGap);
            str += sz;
        }
        return "[" + str + "]";
    }

private:
    QTimer m_timer;
    Clock::time_point m_start;
    std::vector<Clock::time_point> m_ticks;
    double m_dStealAtStart = 0;
    double m_dStealMs = 0;
};

void Report(const std::string& strName, const CTicker& ticker, const std::string& strExtra) {
    const std::vector<double> gaps = ticker.Gaps();
    int nOver50 = 0;
    for (double d : gaps)
        nOver50 += d > 50.0 ? 1 : 0;
    PrintStats(strName, "ms", Summarise(gaps),
               "\"elapsed_ms\": " + std::to_string(ticker.ElapsedMs()) +
                   ", \"gaps_over_50ms\": " + std::to_string(nOver50) +
                   ", \"long_gaps_end_and_length_ms\": " + ticker.LongGaps(50.0) +
                   ", \"steal_ms\": " + std::to_string(ticker.StealMsDuring()) +
                   (strExtra.empty() ? "" : ", " + strExtra));
}

// Runs an event loop, as the program's own does (it sleeps until an event comes), until
// Finish() is called or nTimeoutMs pass; false on the time-out. A waiting loop that spun
// instead would compete with the program for the CPU and make gaps of its own.
class CWait {
public:
    bool Run(int nTimeoutMs) {
        if (m_bFinished)
            return true;
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        timeout.start(nTimeoutMs);
        m_loop.exec();
        return m_bFinished;
    }
    void Finish() {
        m_bFinished = true;
        m_loop.quit();
    }

private:
    QEventLoop m_loop;
    bool m_bFinished = false;
};

// The program's front end, with a record of its keep-alive calls (made every 10 ms while
// a request blocks): a long gap between calls is time spent waiting in the request
// loop, a long call is time spent handling events.
// Shows nothing modal: a question gets its default answer, and a dialog is handed to the
// next script (cancelled when there is none).
class CTimedFrontEnd : public CGuiFrontEnd {
public:
    int MessageBox(const std::string&, const std::string&, unsigned nStyle) override {
        return (nStyle & MB_BUTTON_MASK) == MB_OK ? IDOK : DefaultAnswer(nStyle);
    }
    int ExecDialog(QDialog& dialog) override {
        return ShowModal([this, &dialog] {
            dialog.setResult(QDialog::Rejected);
            if (!m_dialogScripts.empty()) {
                const std::function<void(QDialog&)> script = std::move(m_dialogScripts.front());
                m_dialogScripts.pop_front();
                script(dialog);
            }
            return dialog.result();
        });
    }
    std::deque<std::function<void(QDialog&)>> m_dialogScripts;
    void KeepAlive() override {
        const Clock::time_point start = Clock::now();
        if (m_nCalls > 0)
            m_dLongestBetweenMs =
                std::max(m_dLongestBetweenMs, MicrosecondsSince(m_lastEnd, start) / 1000.0);
        CGuiFrontEnd::KeepAlive();
        m_lastEnd = Clock::now();
        m_dLongestCallMs = std::max(m_dLongestCallMs, MicrosecondsSince(start, m_lastEnd) / 1000.0);
        ++m_nCalls;
    }
    // Begins a new record; returns the last one as JSON pairs.
    std::string TakeRecord() {
        char sz[160];
        std::snprintf(sz, sizeof sz,
                      "\"keepalive_calls\": %d, \"keepalive_longest_between_ms\": %.1f, "
                      "\"keepalive_longest_call_ms\": %.1f",
                      m_nCalls, m_dLongestBetweenMs, m_dLongestCallMs);
        m_nCalls = 0;
        m_dLongestBetweenMs = m_dLongestCallMs = 0;
        return sz;
    }

private:
    int m_nCalls = 0;
    Clock::time_point m_lastEnd{};
    double m_dLongestBetweenMs = 0;
    double m_dLongestCallMs = 0;
};

void RunFor(int nMs) {
    CWait wait;
    wait.Run(nMs);
}

// A "Vm...:" line of /proc/self/status, in KiB; -1 when missing.
long StatusKib(const char* pszField) {
    std::FILE* pFile = std::fopen("/proc/self/status", "r");
    if (!pFile)
        return -1;
    char szLine[256];
    long nKib = -1;
    const std::size_t nLength = std::strlen(pszField);
    while (std::fgets(szLine, sizeof szLine, pFile)) {
        if (std::strncmp(szLine, pszField, nLength) == 0 && szLine[nLength] == ':') {
            nKib = std::strtol(szLine + nLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(pFile);
    return nKib;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int nPort = IntOption(argc, argv, "--port", 0);
    const std::string strSilent = Option(argc, argv, "--silent-address", "127.0.0.250");
    RequireLoopback(strSilent);
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(SETTINGS_COMPANY));
    QApplication::setApplicationName(QString::fromLatin1(SETTINGS_APPLICATION));

    // Never the user's own settings.
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid())
        return 1;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(format, QSettings::SystemScope, settingsDir.filePath("system"));
    }

    CTimedFrontEnd frontEnd;
    COrvanAPApp app(frontEnd);
    const QStringList args{QStringLiteral("orvanap"), QStringLiteral("--port"),
                           QString::number(nPort), QStringLiteral("--discovery-address"),
                           QStringLiteral("127.255.255.255")};
    if (!app.InitInstance(args)) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    COrvanAPView& view = *app.MainFrame()->View();
    int nCycles = 0;
    CWait* pCycleWait = nullptr;
    int nCyclesWanted = 0;
    QObject::connect(&view, &COrvanAPView::DiscoveryFinished, [&] {
        ++nCycles;
        if (pCycleWait && nCycles >= nCyclesWanted)
            pCycleWait->Finish();
    });
    auto waitForCycles = [&](int nWanted, int nTimeoutMs) {
        CWait wait;
        if (nCycles >= nWanted)
            wait.Finish();
        pCycleWait = &wait;
        nCyclesWanted = nWanted;
        const bool bDone = wait.Run(nTimeoutMs);
        pCycleWait = nullptr;
        return bDone;
    };
    int nStatus = 0;

    // The first cycle starts by itself; wait for it, then time one started by Refresh.
    if (!waitForCycles(1, 30000)) {
        std::fprintf(stderr, "the first discovery cycle did not end\n");
        return 1;
    }
    const int nMemoryRows = IntOption(argc, argv, "--memory-rows", 0);
    if (nMemoryRows > 0) {
        // Up to five more cycles for an access point whose answer was lost.
        for (int nCycle = 2; nCycle <= 6 && view.topLevelItemCount() < nMemoryRows; ++nCycle)
            waitForCycles(nCycle, 30000);
        const int nRows = view.topLevelItemCount();
        RunFor(IntOption(argc, argv, "--idle-ms", 5000));
        std::printf("{\"name\": \"gui_memory\", \"rows\": %d, \"vm_hwm_kib\": %ld, "
                    "\"vm_rss_kib\": %ld, \"cycles\": %d}\n",
                    nRows, StatusKib("VmHWM"), StatusKib("VmRSS"), nCycles);
        app.ExitInstance(0);
        return nRows == nMemoryRows ? 0 : 1;
    }
    // The control: the same timer in the same window with nothing to do. Gaps here are
    // the machine's (other processes, the virtual CPU), not the program's.
    CTicker ticker;
    ticker.Start();
    RunFor(IntOption(argc, argv, "--idle-ms", 5000));
    ticker.Stop();
    Report("gui_idle", ticker, {});

    frontEnd.TakeRecord();
    ticker.Start();
    QTimer::singleShot(20, &view, [&view] { view.OnCommand(ID_REFRESH); });
    const bool bCycle = waitForCycles(2, 30000);
    // A few more ticks after the list is filled: filling it is part of the cycle.
    RunFor(50);
    ticker.Stop();
    Report("gui_discovery_cycle", ticker,
           "\"rows\": " + std::to_string(view.topLevelItemCount()) +
               ", \"completed\": " + (bCycle ? "true" : "false") + ", " + frontEnd.TakeRecord());
    nStatus |= bCycle ? 0 : 1;

    // Open by address an access point that never answers: every attempt times out.
    view.clearSelection();
    view.setCurrentItem(nullptr);
    const std::string strAddress = strSilent;
    frontEnd.m_dialogScripts.push_back([strAddress](QDialog& dialog) {
        auto& dlg = dynamic_cast<COpenAddressDlg&>(dialog);
        const QStringList parts = QString::fromStdString(strAddress).split(QLatin1Char('.'));
        for (int i = 0; i < 4 && i < parts.size(); ++i)
            dlg.m_ctlAddress->Field(i)->setText(parts[i]);
        dlg.accept();
    });
    frontEnd.m_dialogScripts.push_back([](QDialog& dialog) {
        if (auto* pPrompt = dynamic_cast<CPasswordPromptDlg*>(&dialog)) {
            pPrompt->m_ctlPassword->setText(QStringLiteral("vindle"));
            pPrompt->accept();
        } else {
            dialog.reject();
        }
    });
    const long nRequestsBefore = CSessionAccess::Manager(view.Session()).GetNextRequestId();
    CWait openWait;
    frontEnd.TakeRecord();
    ticker.Start();
    // The open blocks inside this call; the ticks go on through the program's keep-alive.
    QTimer::singleShot(20, &view, [&] {
        view.OnCommand(ID_OPEN_ACCESS_POINT);
        openWait.Finish();
    });
    const bool bOpened = openWait.Run(30000);
    RunFor(50);
    ticker.Stop();
    const long nAttempts =
        CSessionAccess::Manager(view.Session()).GetNextRequestId() - nRequestsBefore;
    Report("gui_silent_open", ticker,
           "\"requests\": " + std::to_string(nAttempts) + ", \"last_error\": " +
               std::to_string(CSessionAccess::Manager(view.Session()).GetLastError()) +
               ", \"completed\": " + (bOpened ? "true" : "false") + ", " + frontEnd.TakeRecord());
    nStatus |= bOpened ? 0 : 1;

    app.ExitInstance(0);
    return nStatus;
}
