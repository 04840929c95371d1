// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimLab.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace orvan::sim {

namespace {

// Fills info from stat() of the path. On failure, strError gets "path: reason", built from errno
// straight after the failing call so that no other call can change errno first.
bool StatNamespace(const char* pszPath, struct stat& info, std::string& strError) {
    if (stat(pszPath, &info) == 0)
        return true;
    strError = std::string(pszPath) + ": " + std::strerror(errno);
    return false;
}

// Whether process nPid is the kernel's thread creator, whose namespaces are the initial ones.
bool IsKernelThreadCreator(int nPid) {
    // An unreadable or missing comm file makes getline fail, so the answer is false and never an
    // error.
    std::ifstream comm("/proc/" + std::to_string(nPid) + "/comm");
    std::string strName;
    return std::getline(comm, strName) && strName == "kthreadd";
}

} // namespace

bool InLabNamespace(std::string& strWhy) {
    struct stat self {};
    std::string strError;
    if (!StatNamespace("/proc/self/ns/net", self, strError)) {
        strWhy = "cannot read this process's network namespace (" + strError + ")";
        return false;
    }
    struct stat initial {};
    // strFirstError keeps the reason process 1 could not be read, for the message. The kthreadd
    // fallback is tried only when process 2 really is kthreadd, and its own error goes to
    // strError, which is not shown.
    std::string strFirstError;
    if (!StatNamespace("/proc/1/ns/net", initial, strFirstError) &&
        !(IsKernelThreadCreator(2) && StatNamespace("/proc/2/ns/net", initial, strError))) {
        strWhy = "cannot tell whether this is the machine's initial network namespace (" +
                 strFirstError + ")";
        return false;
    }
    // Two namespace links name the same namespace exactly when both their device and inode numbers
    // agree.
    if (self.st_dev == initial.st_dev && self.st_ino == initial.st_ino) {
        strWhy = "this is the machine's initial network namespace, which may reach a real "
                 "network";
        return false;
    }
    return true;
}

} // namespace orvan::sim
