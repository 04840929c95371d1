// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/SimAccessPoint.h"
#include "snmp/SnmpCodec.h"

// The set log (--set-log): every set request an access point handles, taken or refused,
// as one JSON line, so that a test sees exactly what was written. For tests only: it holds
// passwords and WEP keys as they were sent.
//
//   {"ap":"127.0.0.3","request_id":7,"answered_count":12,"status":0,
//    "vars":[{"object":"operChannelID","type":"integer","value":"6"}]}
//
// status is the answer's error status (0: taken); a refused set also has "error_index",
// and one the access point left unanswered (an unknown community it drops) "answered":false.
// A variable the access point answered as taken but did not store (--ignore-writes) has
// "ignored":true. object is the object's name, with ".N" when the instance is not 0, or the
// dotted OID of an object the access points do not have. value is always a string: integers
// in decimal, addresses dotted, text objects as text (each byte read as Latin-1, everything
// outside printable ASCII as a \u00XX escape), other octet strings (keys, MAC blocks) as
// lower-case hex, object identifiers dotted.

namespace orvan::sim {

// The line (without its newline) for one set request; pResponse is null when it was not
// answered. With nAnswered (above 0), "answered_count": how many requests the access point
// has answered so far, this one included (what --reboot-after-requests counts).
std::string SetLogLine(const std::string& strAp, const CSnmpPdu& request, const CSnmpPdu* pResponse,
                       const std::vector<std::size_t>& ignoredVars, const CSimCatalogue& catalogue,
                       long nAnswered = 0);

class CSimSetLog {
public:
    CSimSetLog() = default;
    ~CSimSetLog();
    CSimSetLog(const CSimSetLog&) = delete;
    CSimSetLog& operator=(const CSimSetLog&) = delete;

    // Opens strPath to append to: created 0600, never through a symbolic link, a regular
    // file only, and made 0600 if it was open to others.
    bool Open(const std::string& strPath, std::string& strError);
    bool IsOpen() const { return m_nFile >= 0; }
    // Appends one line in one write, so that a reader sees it as soon as the request is
    // handled. A failed write is reported once on standard error.
    void Append(const std::string& strLine);

private:
    int m_nFile = -1;
    std::string m_strPath;
    bool m_bWriteFailed = false;
};

} // namespace orvan::sim
