// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpCodec.h"

#include <cstdlib>
#include <cstring>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace orvan {

namespace {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

int OnSnmpLog(int, int, void* pServerArg, void*) {
    const auto* pMessage = static_cast<const snmp_log_message*>(pServerArg);
    if (pMessage && pMessage->msg) {
        std::string strLine = pMessage->msg;
        while (!strLine.empty() && (strLine.back() == '\n' || strLine.back() == '\r'))
            strLine.pop_back();
        if (!strLine.empty())
            LogLines().push_back(strLine);
    }
    return SNMP_ERR_NOERROR;
}

// A v1 session that is never opened: snmp_build and snmp_parse only read it.
netsnmp_session MakeCodecSession() {
    netsnmp_session session;
    snmp_sess_init(&session);
    session.version = SNMP_VERSION_1;
    return session;
}

// Deeper than any SNMPv1 message nests (message, PDU, variable list, variable).
constexpr int MAX_BER_DEPTH = 8;

// Whether the contents of one number fit 32 bits as it is encoded: a signed INTEGER in at
// most 4 octets, an unsigned Counter, Gauge or TimeTicks in at most 4 octets that do not
// read as negative, or 5 whose first is 0.
bool NumberFits(uint8_t nType, const u_char* pContent, std::size_t nLength) {
    if (nType == ASN_TYPE_INTEGER)
        return nLength <= 4;
    if (nLength == 5)
        return pContent[0] == 0;
    return nLength <= 4 && (nLength == 0 || (pContent[0] & 0x80) == 0);
}

// Walks the encoded elements of pData (a copy the walk may change) and checks every
// number, the message's own (version, request ID, error status and index) and each
// value's. net-snmp reads numbers of up to 64 bits and keeps the low 32, so 2^32 + 1 is
// read as 1: only the encoding tells such a number from a real one. Lengths are read by
// net-snmp's own header parser.
bool NumbersFit(u_char* pData, std::size_t nLength, int nDepth) {
    while (nLength > 0) {
        const uint8_t nType = pData[0];
        // An Opaque's contents are not ours to read: as an OCTET STRING its header
        // parses plainly, without the special types net-snmp looks for inside.
        if (nType == ASN_TYPE_OPAQUE)
            pData[0] = ASN_TYPE_OCTET_STRING;
        std::size_t nContent = nLength;
        u_char nParsedType = 0;
        u_char* pContent = asn_parse_header(pData, &nContent, &nParsedType);
        if (!pContent)
            return false;
        const auto nHeader = static_cast<std::size_t>(pContent - pData);
        if (nHeader > nLength || nContent > nLength - nHeader)
            return false;
        switch (nType) {
        case ASN_TYPE_INTEGER:
        case ASN_TYPE_COUNTER:
        case ASN_TYPE_GAUGE:
        case ASN_TYPE_TIMETICKS:
            if (!NumberFits(nType, pContent, nContent))
                return false;
            break;
        default:
            if ((nType & ASN_CONSTRUCTOR) != 0 &&
                (nDepth >= MAX_BER_DEPTH || !NumbersFit(pContent, nContent, nDepth + 1)))
                return false;
            break;
        }
        // What follows the message itself net-snmp leaves unread, and so does this.
        if (nDepth == 0)
            return true;
        pData = pContent + nContent;
        nLength -= nHeader + nContent;
    }
    return true;
}

} // namespace

bool ParseOid(const std::string& strText, std::vector<uint32_t>& oid) {
    oid.clear();
    std::size_t nPos = (!strText.empty() && strText[0] == '.') ? 1 : 0;
    if (nPos >= strText.size())
        return false;
    while (nPos <= strText.size()) {
        std::size_t nEnd = strText.find('.', nPos);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        if (nEnd == nPos || nEnd - nPos > 10)
            return false;
        unsigned long long nValue = 0;
        for (std::size_t i = nPos; i < nEnd; ++i) {
            if (strText[i] < '0' || strText[i] > '9')
                return false;
            nValue = nValue * 10 + static_cast<unsigned>(strText[i] - '0');
        }
        if (nValue > 0xFFFFFFFFull)
            return false;
        oid.push_back(static_cast<uint32_t>(nValue));
        nPos = nEnd + 1;
    }
    return oid.size() >= 2 && oid.size() <= MAX_OID_LEN;
}

std::string FormatOid(const std::vector<uint32_t>& oid) {
    std::string strText;
    for (std::size_t i = 0; i < oid.size(); ++i) {
        if (i > 0)
            strText += '.';
        strText += std::to_string(oid[i]);
    }
    return strText;
}

std::recursive_mutex& SnmpLibraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

bool StartSnmpLibrary(std::string& strError) {
    const std::lock_guard lock(SnmpLibraryMutex());
    static bool bStarted = false;
    if (bStarted)
        return true;
    // The log handler comes first, so that nothing the library says reaches stderr.
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, OnSnmpLog, nullptr);
    snmp_enable_calllog();
    // No init_snmp(): it would read configuration files, scan the system's MIB
    // folders and create files. snmp_sess_init runs the library's own start-up.
    netsnmp_session session;
    snmp_sess_init(&session);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SAVE_MIB_DESCRS, 0);
    // Parse errors must be heard: they are how a bad MIB file is told from a good one.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    auto log = TakeSnmpLog();
    if (!log.empty()) {
        strError = log.front();
        return false;
    }
    bStarted = true;
    return true;
}

std::vector<std::string> TakeSnmpLog() {
    const std::lock_guard lock(SnmpLibraryMutex());
    std::vector<std::string> lines;
    lines.swap(LogLines());
    return lines;
}

bool EncodeSnmpPdu(const CSnmpPdu& in, std::vector<uint8_t>& datagram, std::string& strError) {
    // A failed encoding leaves nothing a caller could send by mistake.
    datagram.clear();
    const std::lock_guard lock(SnmpLibraryMutex());
    netsnmp_pdu* pPdu = snmp_pdu_create(in.nType);
    if (!pPdu) {
        strError = "out of memory";
        return false;
    }
    pPdu->version = SNMP_VERSION_1;
    pPdu->reqid = in.nRequestId;
    pPdu->errstat = in.nErrorStatus;
    pPdu->errindex = in.nErrorIndex;
    pPdu->community = static_cast<u_char*>(malloc(in.strCommunity.size() + 1));
    memcpy(pPdu->community, in.strCommunity.data(), in.strCommunity.size());
    pPdu->community[in.strCommunity.size()] = 0;
    pPdu->community_len = in.strCommunity.size();

    for (const auto& var : in.vars) {
        std::vector<oid> name(var.oid.begin(), var.oid.end());
        const void* pValue = nullptr;
        std::size_t nValueLength = 0;
        long nInteger = var.nInteger;
        std::vector<oid> oidValue(var.oidValue.begin(), var.oidValue.end());
        switch (var.nType) {
        case ASN_TYPE_INTEGER:
        case ASN_TYPE_COUNTER:
        case ASN_TYPE_GAUGE:
        case ASN_TYPE_TIMETICKS:
            pValue = &nInteger;
            nValueLength = sizeof(nInteger);
            break;
        case ASN_TYPE_OCTET_STRING:
        case ASN_TYPE_OPAQUE:
        case ASN_TYPE_IPADDRESS:
            pValue = var.bytes.data();
            nValueLength = var.bytes.size();
            if (var.nType == ASN_TYPE_IPADDRESS && nValueLength != 4) {
                strError = "an IP address value must have 4 bytes";
                snmp_free_pdu(pPdu);
                return false;
            }
            break;
        case ASN_TYPE_OBJECT_ID:
            pValue = oidValue.data();
            nValueLength = oidValue.size() * sizeof(oid);
            break;
        case ASN_TYPE_NULL:
            break;
        default:
            strError = "unsupported value type";
            snmp_free_pdu(pPdu);
            return false;
        }
        if (!snmp_pdu_add_variable(pPdu, name.data(), name.size(), var.nType, pValue,
                                   nValueLength)) {
            strError = "cannot add a variable to the message";
            snmp_free_pdu(pPdu);
            return false;
        }
    }

    netsnmp_session session = MakeCodecSession();
    std::size_t nBufferLength = 2048;
    auto* pBuffer = static_cast<u_char*>(malloc(nBufferLength));
    std::size_t nOffset = 0;
    int nResult = snmp_build(&pBuffer, &nBufferLength, &nOffset, &session, pPdu);
    snmp_free_pdu(pPdu);
    if (nResult != 0 || !pBuffer) {
        auto log = TakeSnmpLog();
        strError = log.empty() ? std::string("the message cannot be encoded") : log.front();
        free(pBuffer);
        return false;
    }
    // Reverse encoding: the message ends at the end of the buffer.
    const u_char* pStart = pBuffer + nBufferLength - nOffset;
    datagram.assign(pStart, pStart + nOffset);
    free(pBuffer);
    return true;
}

bool DecodeSnmpPdu(const uint8_t* pData, std::size_t nLength, CSnmpPdu& out) {
    if (!pData || nLength == 0 || nLength > 65535)
        return false;
    // net-snmp's parser wants a writable buffer.
    std::vector<u_char> buffer(pData, pData + nLength);
    const std::lock_guard lock(SnmpLibraryMutex());
    {
        std::vector<u_char> walked = buffer;
        const bool bFit = NumbersFit(walked.data(), walked.size(), 0);
        TakeSnmpLog();
        if (!bFit)
            return false;
    }
    netsnmp_session session = MakeCodecSession();
    netsnmp_pdu* pPdu = snmp_pdu_create(0);
    if (!pPdu)
        return false;
    int nResult = snmp_parse(nullptr, &session, pPdu, buffer.data(), buffer.size());
    TakeSnmpLog();
    bool bOk = nResult == 0 && pPdu->version == SNMP_VERSION_1;
    if (bOk) {
        out = CSnmpPdu{};
        out.nType = static_cast<uint8_t>(pPdu->command);
        out.nRequestId = pPdu->reqid;
        out.nErrorStatus = pPdu->errstat;
        out.nErrorIndex = pPdu->errindex;
        if (pPdu->community)
            out.strCommunity.assign(reinterpret_cast<const char*>(pPdu->community),
                                    pPdu->community_len);
        for (netsnmp_variable_list* pVar = pPdu->variables; pVar; pVar = pVar->next_variable) {
            CSnmpVarBind var;
            var.oid.assign(pVar->name, pVar->name + pVar->name_length);
            var.nType = pVar->type;
            switch (pVar->type) {
            // Every number was checked in its encoding above: it fits 32 bits.
            case ASN_TYPE_INTEGER:
                var.nInteger = pVar->val.integer ? *pVar->val.integer : 0;
                break;
            case ASN_TYPE_COUNTER:
            case ASN_TYPE_GAUGE:
            case ASN_TYPE_TIMETICKS: {
                const u_long nValue =
                    pVar->val.integer ? *reinterpret_cast<u_long*>(pVar->val.integer) : 0;
                var.nInteger = static_cast<long>(nValue & 0xFFFFFFFFul);
                break;
            }
            case ASN_TYPE_OCTET_STRING:
            case ASN_TYPE_OPAQUE:
            case ASN_TYPE_IPADDRESS:
                if (pVar->val.string && pVar->val_len > 0)
                    var.bytes.assign(pVar->val.string, pVar->val.string + pVar->val_len);
                break;
            case ASN_TYPE_OBJECT_ID:
                if (pVar->val.objid)
                    var.oidValue.assign(pVar->val.objid,
                                        pVar->val.objid + pVar->val_len / sizeof(oid));
                break;
            default:
                break;
            }
            out.vars.push_back(std::move(var));
        }
    }
    snmp_free_pdu(pPdu);
    return bOk;
}

} // namespace orvan

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANAP_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ORVANAP_ADDRESS_SANITIZER)
// Libraries that keep allocations for the life of the process and are not ours to
// free: net-snmp's MIB parser (more after a parse error), and under the desktop
// program fontconfig's caches and the D-Bus buffer Qt's X11 platform opens.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libnetsnmp.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
