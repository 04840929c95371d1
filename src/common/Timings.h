// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every fixed time of the program, in one place. Components take a CTimings
// so that tests can run them with short values; the defaults are the real ones.

namespace orvan {

struct CTimings {
    // SNMP requests: attempt n (from 1) waits n x this long; at most nMaxAttempts.
    int nRequestTimeoutStepMs = 1000;
    int nMaxAttempts = 4;
    // How often a blocking request lets the front end repaint.
    int nKeepAliveIntervalMs = 10;

    // Discovery: one broadcast waits this long for answers.
    int nDiscoveryTimeoutMs = 1000;
    // The list view's discovery cycle.
    int nDiscoveryStartDelayMs = 500;
    int nDiscoveryTickMs = 700;
    int nDiscoveryPolls = 10;
    // A poll of the cycle stops waiting this long before the next tick, so that each tick
    // finds the manager free for its poll; the cycle's last poll waits nDiscoveryTimeoutMs.
    int nDiscoveryPollMarginMs = 60;

    // MAC access-control runner.
    int nMacSwitchTimeoutMs = 1000;
    int nMacBlockTimeoutMs = 500;
    int nMacAttempts = 2;
    int nMacPumpPasses = 65535;

    // The access point restarts after a reset; the caller waits this many whole seconds.
    int nResetWaitSeconds = 3;
    // Waits before the list refreshes after a command.
    int nShortRefreshDelayMs = 750;
    int nLongRefreshDelayMs = 2000;
    // After a restart the list opens the access point again: how long it keeps asking.
    int nReopenWaitMs = 20000;

    // Privacy dialog: polls of a restarting access point.
    int nPrivacyPollIntervalMs = 3000;
    int nPrivacyPolls = 10;
    // A write that failed because the access point stopped answering: polls (each after
    // nPrivacyPollIntervalMs) for what it holds now, in case it was restarting.
    int nHeldReadBackPolls = 2;

    // Firmware transfer timers.
    int nTftpRetryMs = 2000;
    int nTftpFinishMs = 6000;
};

// The real values.
const CTimings& DefaultTimings();

// Short values for tests (and the CLI's ORVANAP_FAST_TIMINGS=1), so that retries and waits
// do not slow them down: request attempts of 100 to 400 ms, 0.1 s transfer timers.
CTimings ShortTimings();

} // namespace orvan
