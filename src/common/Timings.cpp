// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Timings.h"

namespace orvan {

const CTimings& DefaultTimings() {
    // Built once, on the first call, from the member initialisers.
    static const CTimings timings;
    return timings;
}

CTimings ShortTimings() {
    // Starts from the real values: nMaxAttempts, nKeepAliveIntervalMs, nDiscoveryPolls,
    // nMacAttempts, nPrivacyPolls and nHeldReadBackPolls are not set below and keep them.
    CTimings timings;
    timings.nRequestTimeoutStepMs = 100;
    timings.nDiscoveryTimeoutMs = 200;
    timings.nDiscoveryStartDelayMs = 10;
    timings.nDiscoveryTickMs = 50;
    timings.nDiscoveryPollMarginMs = 10;
    timings.nMacSwitchTimeoutMs = 100;
    timings.nMacBlockTimeoutMs = 100;
    timings.nMacPumpPasses = 1;
    timings.nResetWaitSeconds = 0;
    timings.nShortRefreshDelayMs = 10;
    timings.nLongRefreshDelayMs = 10;
    timings.nReopenWaitMs = 3000;
    timings.nPrivacyPollIntervalMs = 100;
    timings.nTftpRetryMs = 100;
    timings.nTftpFinishMs = 100;
    return timings;
}

} // namespace orvan
