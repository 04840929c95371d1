// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The lab: simulated access points on the documentation ranges, answering the limited
// broadcast, as on a real LAN. Only ever inside a network namespace that is not the
// machine's own, where no datagram can reach a real network.

namespace orvan::sim {

// True when this process runs in a network namespace other than the machine's initial
// one. It compares /proc/self/ns/net with the namespace of process 1, or, where that
// cannot be read (process 1 of another user), of the kernel's thread kthreadd, which
// always lives in the initial namespace. When neither can be read it cannot tell and
// says false; strWhy says why in each false case.
bool InLabNamespace(std::string& strWhy);

} // namespace orvan::sim
