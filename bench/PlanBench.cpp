// SPDX-License-Identifier: GPL-3.0-or-later
// What a write's plan costs: one settings change (the channel, between two values, so that
// every run writes), taking turns in four ways:
//   bare     SetConfiguration + ResetAccessPoint on the manager: a settings write without plan
//   plan     ApplySettings, journal off: read for the plan, write, restart, read back
//   journal  ApplySettings, journal on: the same plus the snapshot and the journal's line
//   dry      ApplySettings in a plan-only session: the read for the plan, nothing written
// The read-back first waits the timings' poll interval for the restart: a wait, not work. It
// is reported apart, and the ratios are given with and without it.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "BenchCommon.h"
#include "common/FrontEnd.h"
#include "operations/OpenAccessPoint.h"
#include "operations/SessionAccess.h"
#include "operations/Settings.h"
#include "rules/RegDomain.h"

using namespace orvan;
using namespace orvan::bench;

namespace {

class CFixedPassword : public IPasswordSource {
public:
    explicit CFixedPassword(std::string strPassword) : m_strPassword(std::move(strPassword)) {}
    std::optional<std::string> Password(const std::string&) override { return m_strPassword; }

private:
    std::string m_strPassword;
};

// Says what went wrong and goes on answering as the silent front end does.
class CBenchFrontEnd : public CSilentFrontEnd {
public:
    int MessageBox(const std::string& strText, const std::string&, unsigned nStyle) override {
        std::fprintf(stderr, "message: %s\n", strText.c_str());
        return DefaultAnswer(nStyle);
    }
};

enum EMode { Bare, Plan, Journal, Dry, MODE_COUNT };
const char* const kModeNames[MODE_COUNT] = {"bare", "plan", "journal", "dry"};

struct CModeResult {
    std::vector<double> samples; // us per write
    std::vector<double> requests;
};

std::string TimingsJson(const CTimings& timings) {
    return "{\"request_timeout_step_ms\": " + std::to_string(timings.nRequestTimeoutStepMs) +
           ", \"max_attempts\": " + std::to_string(timings.nMaxAttempts) +
           ", \"reset_wait_seconds\": " + std::to_string(timings.nResetWaitSeconds) +
           ", \"poll_interval_ms\": " + std::to_string(timings.nPrivacyPollIntervalMs) +
           ", \"polls\": " + std::to_string(timings.nPrivacyPolls) + "}";
}

void Usage() {
    std::fprintf(stderr,
                 "usage: bench_plan --host 127.0.0.x --port N [--community TEXT] [--runs N]\n"
                 "       [--warmup N] [--poll-ms N] [--sim-restart-ms N] [--journal-in DIR]\n"
                 "       [--journal-keep N] [--samples]\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::string strHost = Option(argc, argv, "--host");
    const int nPort = IntOption(argc, argv, "--port", 0);
    if (strHost.empty() || nPort <= 0 || nPort > 65535) {
        Usage();
        return 2;
    }
    RequireLoopback(strHost);
    const std::string strCommunity = Option(argc, argv, "--community", "vindle");
    const int nRuns = std::max(1, IntOption(argc, argv, "--runs", 50));
    const int nWarmup = IntOption(argc, argv, "--warmup", 2);
    // The simulator's --restart-ms: only waited out (untimed) after a bare write, whose
    // restart nothing waits for, so that the next turn does not meet a silent access point.
    const int nSimRestartMs = IntOption(argc, argv, "--sim-restart-ms", 50);
    const bool bSamples = HasFlag(argc, argv, "--samples");

    // The short test timings (as the operation tests use them): attempts of 250 ms so that a
    // loaded machine still answers in the first, no reset wait, and the read-back's poll
    // interval as given.
    CTimings timings = ShortTimings();
    timings.nRequestTimeoutStepMs = 250;
    timings.nPrivacyPollIntervalMs = IntOption(argc, argv, "--poll-ms", 100);
    // The read-back's first poll must find the access point back: a poll that goes
    // unanswered would add a request time-out to what is measured.
    if (nSimRestartMs > 0 && nSimRestartMs >= timings.nPrivacyPollIntervalMs) {
        std::fprintf(stderr, "--sim-restart-ms must be below --poll-ms (or 0)\n");
        return 2;
    }

    // The journal in a folder of its own, in --journal-in (default: the temporary folder).
    std::error_code error;
    const std::string strJournalIn = Option(argc, argv, "--journal-in");
    std::string strTemplate = ((strJournalIn.empty() ? std::filesystem::temp_directory_path(error)
                                                     : std::filesystem::path(strJournalIn)) /
                               "orvanap-bench-journal-XXXXXX")
                                  .string();
    if (error || !mkdtemp(strTemplate.data())) {
        std::fprintf(stderr, "cannot make a journal folder\n");
        return 1;
    }
    const std::filesystem::path journalFolder = strTemplate;
    CJournalSettings journal;
    journal.m_bEnabled = true;
    journal.m_strFolder = journalFolder.string();
    journal.m_nKeep = IntOption(argc, argv, "--journal-keep", 100);

    CBenchFrontEnd frontEnd;
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    CSession session(frontEnd, settings, timings);
    int nExit = 0;
    auto fail = [&](const char* pszWhat, const COutcome& outcome) {
        std::fprintf(stderr, "%s failed: %s (SNMP %d)\n", pszWhat, FailureCode(outcome.m_eFailure),
                     outcome.m_nSnmpError);
        nExit = 1;
    };

    CFixedPassword password(strCommunity);
    COpenRequest request;
    request.m_strAddress = strHost;
    const COpenOutcome opened =
        session.IsReady() ? OpenAccessPoint(session, request, password) : COpenOutcome{};
    const CSettingsOutcome read = opened.m_bOk ? ReadSettings(session) : CSettingsOutcome{};
    if (!read.m_bOk) {
        fail(opened.m_bOk ? "reading the settings" : "opening the access point",
             opened.m_bOk ? static_cast<const COutcome&>(read) : opened);
        std::filesystem::remove_all(journalFolder, error);
        return 1;
    }

    // Two channels of the access point's domain: the one it has and another.
    const CChannelRange range = ChannelRangeOf(read.m_config.m_nRegDomain);
    const int nChannels[2] = {read.m_config.m_nChannel, read.m_config.m_nChannel == range.m_nMin
                                                            ? range.m_nMax
                                                            : range.m_nMin};
    int nWrites = 0; // the access point holds nChannels[nWrites % 2]
    auto nextConfig = [&] {
        CAPConfig config = read.m_config;
        config.m_nChannel = nChannels[(nWrites + 1) % 2];
        return config;
    };

    CSnmpManager& manager = CSessionAccess::Manager(session);
    CModeResult results[MODE_COUNT];
    for (int nRun = 0; nRun < nWarmup + nRuns && nExit == 0; ++nRun) {
        for (int nMode = 0; nMode < MODE_COUNT && nExit == 0; ++nMode) {
            const CAPConfig config = nextConfig();
            session.SetPlanOnly(nMode == Dry);
            session.SetJournal(nMode == Journal ? journal : CJournalSettings{});
            const long nFirstRequest = manager.GetNextRequestId();
            const Clock::time_point start = Clock::now();
            if (nMode == Bare) {
                if (!manager.SetConfiguration(config) || !manager.ResetAccessPoint()) {
                    std::fprintf(stderr, "bare write failed: %d\n", manager.GetLastError());
                    nExit = 1;
                }
            } else {
                const CApplySettingsOutcome outcome = ApplySettings(session, config);
                const bool bWrote = nMode != Dry;
                if (!outcome.m_bOk || outcome.m_bPlanOnly == bWrote ||
                    (bWrote && outcome.m_verify.m_eResult != EVerify::Verified) ||
                    (nMode == Journal) == outcome.m_strSnapshot.empty())
                    fail(kModeNames[nMode], outcome);
            }
            const double dUs = MicrosecondsSince(start, Clock::now());
            const long nRequests = manager.GetNextRequestId() - nFirstRequest;
            if (nMode != Dry)
                ++nWrites;
            if (nMode == Bare && nSimRestartMs > 0) {
                // Outside the timed span: until the restarted access point answers again.
                std::this_thread::sleep_for(std::chrono::milliseconds(nSimRestartMs + 10));
                if (!manager.ConnectToAgent(strHost, strCommunity)) {
                    std::fprintf(stderr, "no answer after the restart: %d\n",
                                 manager.GetLastError());
                    nExit = 1;
                }
            }
            if (nRun >= nWarmup) {
                results[nMode].samples.push_back(dUs);
                results[nMode].requests.push_back(static_cast<double>(nRequests));
            }
        }
    }
    std::size_t nSnapshots = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(journalFolder, error))
        nSnapshots += entry.path().extension() == ".cfg";
    std::filesystem::remove_all(journalFolder, error);
    if (nExit != 0)
        return nExit;

    // The read-back's wait: one poll interval before its first poll, which the access point
    // answers (its restart is shorter than the interval).
    const double dWaitUs = 1000.0 * timings.nPrivacyPollIntervalMs;
    CStats stats[MODE_COUNT];
    for (int nMode = 0; nMode < MODE_COUNT; ++nMode) {
        stats[nMode] = Summarise(results[nMode].samples);
        const CStats requests = Summarise(results[nMode].requests);
        const bool bWaits = nMode == Plan || nMode == Journal;
        char szExtra[256];
        std::snprintf(szExtra, sizeof szExtra,
                      "\"requests\": %.0f, \"requests_min\": %.0f, \"requests_max\": %.0f, "
                      "\"wait_us\": %.0f, \"median_without_wait\": %.3f",
                      requests.dMedian, requests.dMin, requests.dMax, bWaits ? dWaitUs : 0.0,
                      stats[nMode].dMedian - (bWaits ? dWaitUs : 0.0));
        std::string strExtra = szExtra;
        if (bSamples)
            strExtra += ", " + SamplesJson(results[nMode].samples);
        PrintStats(std::string("plan_") + kModeNames[nMode], "us", stats[nMode], strExtra);
    }
    const double dBare = stats[Bare].dMedian;
    std::printf("{\"name\": \"plan_cost\", \"runs\": %d, \"warmup\": %d, \"host\": %s, "
                "\"channels\": [%d, %d], \"sim_restart_ms\": %d, \"timings\": %s, "
                "\"journal_keep\": %d, \"snapshots_left\": %zu, "
                "\"plan_over_bare\": %.3f, \"journal_over_bare\": %.3f, \"dry_over_bare\": %.3f, "
                "\"plan_over_bare_without_wait\": %.3f, "
                "\"journal_over_bare_without_wait\": %.3f}\n",
                nRuns, nWarmup, JsonText(strHost).c_str(), nChannels[0], nChannels[1],
                nSimRestartMs, TimingsJson(timings).c_str(), journal.m_nKeep, nSnapshots,
                stats[Plan].dMedian / dBare, stats[Journal].dMedian / dBare,
                stats[Dry].dMedian / dBare, (stats[Plan].dMedian - dWaitUs) / dBare,
                (stats[Journal].dMedian - dWaitUs) / dBare);
    std::fflush(stdout);
    return 0;
}
