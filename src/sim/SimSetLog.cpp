// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimSetLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "rules/DeviceText.h"

namespace orvan::sim {

namespace {

// Objects whose octets are text people typed; every other octet string is bytes.
bool IsTextObject(const std::string& strName) {
    // Matches only the exact names that SetLogLine gets from catalogue.NameOf on the full OID, so
    // an instance that the catalogue does not name itself is logged as hex, even when its ".0"
    // form is one of these objects.
    return strName == "sysDescr" || strName == "operESSID" || strName == "operAccessPointName" ||
           strName == "AuthorizedAdminPass" || strName == "AuthorizedManufactPass";
}

// Writes the high nibble first, then the low one: {0x0A, 0xFF} gives "0aff". An empty vector gives
// an empty string.
std::string LowerHex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex;
    strHex.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        strHex += kDigits[b >> 4];
        strHex += kDigits[b & 0x0F];
    }
    return strHex;
}

// The object's name; ".N" after it for an instance other than 0; the OID when the access
// points have no such object.
std::string ObjectName(const std::vector<uint32_t>& oid, const CSimCatalogue& catalogue) {
    // An exact match on the full OID wins. An empty OID that has no name falls through to
    // FormatOid of the empty vector.
    std::string strName = catalogue.NameOf(oid);
    if (!strName.empty() || oid.empty())
        return strName.empty() ? FormatOid(oid) : strName;
    // Replaces the last sub-identifier with 0 to find the instance-0 object. For example, an OID
    // ending in 5 whose ".0" form is named "operChannelID" becomes "operChannelID.5". If that
    // lookup also fails, the full dotted OID is used.
    std::vector<uint32_t> base = oid;
    base.back() = 0;
    strName = catalogue.NameOf(base);
    return strName.empty() ? FormatOid(oid) : strName + "." + std::to_string(oid.back());
}

// Turns the ASN.1 tag of the variable as sent into the log's "type" label. Any tag not listed
// becomes "other".
const char* TypeName(uint8_t nType) {
    switch (nType) {
    case ASN_TYPE_INTEGER:
        return "integer";
    case ASN_TYPE_OCTET_STRING:
        return "octets";
    case ASN_TYPE_NULL:
        return "null";
    case ASN_TYPE_OBJECT_ID:
        return "oid";
    case ASN_TYPE_IPADDRESS:
        return "ipaddress";
    case ASN_TYPE_COUNTER:
        return "counter";
    case ASN_TYPE_GAUGE:
        return "gauge";
    case ASN_TYPE_TIMETICKS:
        return "timeticks";
    case ASN_TYPE_OPAQUE:
        return "opaque";
    default:
        return "other";
    }
}

// Integer, counter, gauge and timeticks are all printed from nInteger in decimal. Null gives an
// empty string. Every byte-carrying type that is not handled on its own is printed as hex, so no
// value is dropped from the line.
std::string ValueText(const std::string& strObject, const CSnmpVarBind& var) {
    switch (var.nType) {
    case ASN_TYPE_INTEGER:
    case ASN_TYPE_COUNTER:
    case ASN_TYPE_GAUGE:
    case ASN_TYPE_TIMETICKS:
        return std::to_string(var.nInteger);
    case ASN_TYPE_NULL:
        return {};
    case ASN_TYPE_OBJECT_ID:
        return FormatOid(var.oidValue);
    case ASN_TYPE_IPADDRESS:
        if (var.bytes.size() == 4)
            return std::to_string(var.bytes[0]) + "." + std::to_string(var.bytes[1]) + "." +
                   std::to_string(var.bytes[2]) + "." + std::to_string(var.bytes[3]);
        return LowerHex(var.bytes);
    case ASN_TYPE_OCTET_STRING:
        // Text objects go through Utf8FromLatin1 before being written into the JSON. Every other
        // octet string, such as keys and MAC blocks, stays hex.
        if (IsTextObject(strObject))
            return Utf8FromLatin1(std::string(var.bytes.begin(), var.bytes.end()));
        return LowerHex(var.bytes);
    default:
        return LowerHex(var.bytes);
    }
}

} // namespace

std::string SetLogLine(const std::string& strAp, const CSnmpPdu& request, const CSnmpPdu* pResponse,
                       const std::vector<std::size_t>& ignoredVars, const CSimCatalogue& catalogue,
                       long nAnswered) {
    // ordered_json keeps insertion order, so the keys appear as ap, request_id, answered_count,
    // status, then answered or error_index, then vars.
    nlohmann::ordered_json line;
    line["ap"] = strAp;
    line["request_id"] = request.nRequestId;
    // The default of 0, and any negative count, leaves the key out entirely.
    if (nAnswered > 0)
        line["answered_count"] = nAnswered;
    // Unanswered only when the community is unknown and the agent drops such requests.
    line["status"] = pResponse ? pResponse->nErrorStatus : long{SNMP_AUTHORIZATION_ERROR};
    // At most one of these two keys is added: "answered":false when there is no response,
    // "error_index" for a refusal, and neither for a set that was taken.
    if (!pResponse)
        line["answered"] = false;
    else if (pResponse->nErrorStatus != SNMP_NO_ERROR)
        line["error_index"] = pResponse->nErrorIndex;
    nlohmann::ordered_json vars = nlohmann::ordered_json::array();
    // ignoredVars holds 0-based positions in request.vars, so each variable is matched by its
    // index i, not by its OID.
    for (std::size_t i = 0; i < request.vars.size(); ++i) {
        const CSnmpVarBind& var = request.vars[i];
        nlohmann::ordered_json item;
        item["object"] = ObjectName(var.oid, catalogue);
        item["type"] = TypeName(var.nType);
        // The exact-OID name is passed here, not ObjectName's ".N" form, because IsTextObject
        // compares whole names.
        item["value"] = ValueText(catalogue.NameOf(var.oid), var);
        if (std::find(ignoredVars.begin(), ignoredVars.end(), i) != ignoredVars.end())
            item["ignored"] = true;
        vars.push_back(std::move(item));
    }
    line["vars"] = std::move(vars);
    // ASCII only: every byte beyond it is a \u00XX escape, so nothing can fail to encode.
    return line.dump(-1, ' ', true);
}

// Closes the file only if Open succeeded at least once.
CSimSetLog::~CSimSetLog() {
    if (m_nFile >= 0)
        close(m_nFile);
}

// Every check runs on the descriptor that was opened, not on the path again, so the file checked
// is the one that will be written. A failure leaves any log that is already open untouched.
bool CSimSetLog::Open(const std::string& strPath, std::string& strError) {
    const std::string strWhat = "cannot open the set log " + strPath + ": ";
    // Non-blocking, so that a named pipe at the path never holds the start up.
    const int nFile =
        open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
             S_IRUSR | S_IWUSR);
    if (nFile < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link,
        // which is reported in words.
        strError = strWhat + (errno == ELOOP ? "it is a symbolic link" : strerror(errno));
        return false;
    }
    struct stat info {};
    std::string strWhy;
    // The else-if chain stops at the first failed step, so strWhy holds only the first reason.
    if (fstat(nFile, &info) != 0)
        strWhy = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        strWhy = "it is not a regular file";
    // It will hold passwords: nobody else may read it.
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod(nFile, S_IRUSR | S_IWUSR) != 0)
        strWhy = std::string("cannot make it private: ") + strerror(errno);
    else if (fcntl(nFile, F_SETFL, O_APPEND) != 0)
        strWhy = strerror(errno);
    if (!strWhy.empty()) {
        close(nFile);
        strError = strWhat + strWhy;
        return false;
    }
    // A log that is already open is closed only after the new one has passed every check.
    // m_bWriteFailed is not reset here.
    if (m_nFile >= 0)
        close(m_nFile);
    m_nFile = nFile;
    m_strPath = strPath;
    return true;
}

// Does nothing when no log is open. After the first failure it still tries every later line, but
// stays silent about further failures.
void CSimSetLog::Append(const std::string& strLine) {
    if (m_nFile < 0)
        return;
    const std::string strText = strLine + "\n";
    std::size_t nDone = 0;
    // Loops over partial writes. For example, if a 100-byte line is written 60 bytes at a time,
    // the next call writes the remaining 40 from offset 60.
    while (nDone < strText.size()) {
        const ssize_t n = write(m_nFile, strText.data() + nDone, strText.size() - nDone);
        // A write interrupted by a signal is retried from the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!m_bWriteFailed)
                std::cerr << "orvanap-sim: cannot write the set log " << m_strPath << ": "
                          << strerror(errno) << "\n";
            m_bWriteFailed = true;
            return;
        }
        nDone += static_cast<std::size_t>(n);
    }
}

} // namespace orvan::sim
