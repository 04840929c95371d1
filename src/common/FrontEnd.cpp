// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FrontEnd.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvan {

bool WaitAlive(IFrontEnd& frontEnd, int nMilliseconds, int nIntervalMs) {
    using Clock = std::chrono::steady_clock;
    // A negative wait is clamped to 0, so the loop never runs and the result is true. The interval
    // is at least 1 ms, so the loop cannot spin without sleeping.
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, nMilliseconds));
    const auto interval = std::chrono::milliseconds(std::max(1, nIntervalMs));
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        // The last sleep is cut to the time left, so the wait ends on time instead of up to an
        // interval late.
        std::this_thread::sleep_for(std::min<Clock::duration>(interval, end - now));
        frontEnd.KeepAlive();
        if (frontEnd.IsCancelRequested())
            return false;
    }
    return true;
}

int DefaultAnswer(unsigned nStyle) {
    // Only the button bits decide; icon and default-button bits are ignored. MB_OK (0) falls to
    // IDOK.
    switch (nStyle & MB_BUTTON_MASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int CSilentFrontEnd::MessageBox(const std::string&, const std::string&, unsigned nStyle) {
    return DefaultAnswer(nStyle);
}

} // namespace orvan
