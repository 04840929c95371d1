#include "snmp/SnmpCodec.h"

#include <algorithm>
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

// A BER writer that fills a buffer from its end towards its start, so that each length
// is written after the contents it measures. Finish moves the message to the front.
class CBerWriter {
public:
    explicit CBerWriter(std::vector<uint8_t>& out) : m_out(out) {
        m_out.resize(kInitialSize);
        m_nStart = m_out.size();
    }
    // Bytes written so far.
    std::size_t Size() const { return m_out.size() - m_nStart; }
    void PutByte(uint8_t nByte) {
        if (m_nStart == 0)
            Grow(1);
        m_out[--m_nStart] = nByte;
    }
    void PutBytes(const uint8_t* pData, std::size_t nLength) {
        if (m_nStart < nLength)
            Grow(nLength);
        m_nStart -= nLength;
        if (nLength > 0)
            std::memcpy(m_out.data() + m_nStart, pData, nLength);
    }
    // Tag and length of contents already written.
    void PutHeader(uint8_t nTag, std::size_t nLength) {
        if (nLength < 0x80) {
            PutByte(static_cast<uint8_t>(nLength));
        } else {
            uint8_t nCount = 0;
            for (std::size_t n = nLength; n > 0; n >>= 8, ++nCount)
                PutByte(static_cast<uint8_t>(n));
            PutByte(static_cast<uint8_t>(0x80 | nCount));
        }
        PutByte(nTag);
    }
    // A signed value in as few octets as two's complement allows; SNMPv1 values are 32 bits
    // wide, so a wider one is cut to its low 32 bits first.
    void PutInteger(uint8_t nTag, long nValue) {
        int64_t nWide = nValue;
        if (nWide > INT32_MAX)
            nWide &= 0xFFFFFFFF;
        else if (nWide < INT32_MIN)
            nWide = 0 - (nWide & 0xFFFFFFFF);
        const std::size_t nEnd = Size();
        const int64_t nFill = nWide < 0 ? -1 : 0;
        PutByte(static_cast<uint8_t>(nWide));
        nWide >>= 8;
        while (nWide != nFill) {
            PutByte(static_cast<uint8_t>(nWide));
            nWide >>= 8;
        }
        if ((m_out[m_nStart] & 0x80) != (nFill & 0x80))
            PutByte(static_cast<uint8_t>(nFill));
        PutHeader(nTag, Size() - nEnd);
    }
    void PutUnsigned(uint8_t nTag, unsigned long nValue) {
        uint64_t nWide = nValue & 0xFFFFFFFFul;
        const std::size_t nEnd = Size();
        PutByte(static_cast<uint8_t>(nWide));
        for (nWide >>= 8; nWide != 0; nWide >>= 8)
            PutByte(static_cast<uint8_t>(nWide));
        if (m_out[m_nStart] & 0x80)
            PutByte(0);
        PutHeader(nTag, Size() - nEnd);
    }
    // False for an identifier net-snmp's builder refused (a first number above 2, or a
    // second above 40 under a first of 0 or 1); what it let through is written as it wrote
    // it, an empty identifier and one of a single number included.
    bool PutOid(const std::vector<uint32_t>& oid) {
        const std::size_t nEnd = Size();
        if (oid.empty()) {
            PutByte(0);
            PutByte(0);
        } else if (oid.size() == 1) {
            if (oid[0] > 2)
                return false;
            PutSubidentifier(oid[0]);
        } else {
            if (oid[0] > 2 || (oid[0] < 2 && oid[1] > 40))
                return false;
            for (std::size_t i = oid.size(); i-- > 2;)
                PutSubidentifier(oid[i]);
            PutSubidentifier(oid[0] * 40ul + oid[1]);
        }
        PutHeader(ASN_TYPE_OBJECT_ID, Size() - nEnd);
        return true;
    }
    void Finish() {
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(m_nStart));
        m_nStart = 0;
    }

private:
    static constexpr std::size_t kInitialSize = 512;

    void PutSubidentifier(unsigned long nValue) {
        PutByte(static_cast<uint8_t>(nValue & 0x7F));
        for (nValue >>= 7; nValue != 0; nValue >>= 7)
            PutByte(static_cast<uint8_t>(0x80 | (nValue & 0x7F)));
    }
    void Grow(std::size_t nNeeded) {
        const std::size_t nUsed = Size();
        const std::size_t nAdd = std::max(nNeeded, m_out.size());
        m_out.insert(m_out.begin(), nAdd, uint8_t{0});
        m_nStart = m_out.size() - nUsed;
    }

    std::vector<uint8_t>& m_out;
    std::size_t m_nStart;
};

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

bool StartSnmpLibrary(std::string& strError) {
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
    std::vector<std::string> lines;
    lines.swap(LogLines());
    return lines;
}

bool EncodeSnmpPdu(const CSnmpPdu& in, std::vector<uint8_t>& datagram, std::string& strError) {
    // Built back to front, as BER lengths are known only once their contents are: every
    // request goes through here, and net-snmp's builder would cost a PDU of its own, a
    // copy of every variable and a buffer per call.
    CBerWriter writer(datagram);
    // A message that cannot be encoded leaves no half-written bytes behind.
    struct CClearOnFailure {
        std::vector<uint8_t>& bytes;
        bool bDone = false;
        ~CClearOnFailure() {
            if (!bDone)
                bytes.clear();
        }
    } guard{datagram};
    for (auto it = in.vars.rbegin(); it != in.vars.rend(); ++it) {
        const CSnmpVarBind& var = *it;
        const std::size_t nVarEnd = writer.Size();
        switch (var.nType) {
        case ASN_TYPE_INTEGER:
            writer.PutInteger(ASN_TYPE_INTEGER, var.nInteger);
            break;
        case ASN_TYPE_COUNTER:
        case ASN_TYPE_GAUGE:
        case ASN_TYPE_TIMETICKS:
            writer.PutUnsigned(var.nType, static_cast<unsigned long>(var.nInteger));
            break;
        case ASN_TYPE_OCTET_STRING:
        case ASN_TYPE_OPAQUE:
        case ASN_TYPE_IPADDRESS:
            if (var.nType == ASN_TYPE_IPADDRESS && var.bytes.size() != 4) {
                strError = "an IP address value must have 4 bytes";
                return false;
            }
            writer.PutBytes(var.bytes.data(), var.bytes.size());
            writer.PutHeader(var.nType, var.bytes.size());
            break;
        case ASN_TYPE_OBJECT_ID:
            if (!writer.PutOid(var.oidValue)) {
                strError = "the message cannot be encoded: a bad object identifier value";
                return false;
            }
            break;
        case ASN_TYPE_NULL:
            writer.PutHeader(ASN_TYPE_NULL, 0);
            break;
        default:
            strError = "unsupported value type";
            return false;
        }
        if (!writer.PutOid(var.oid)) {
            strError = "cannot add a variable to the message";
            return false;
        }
        writer.PutHeader(ASN_SEQUENCE | ASN_CONSTRUCTOR, writer.Size() - nVarEnd);
    }
    writer.PutHeader(ASN_SEQUENCE | ASN_CONSTRUCTOR, writer.Size());
    // -1 is net-snmp's "not set" for both, sent as 0: the bytes stay what they always were.
    writer.PutInteger(ASN_TYPE_INTEGER, in.nErrorIndex == -1 ? 0 : in.nErrorIndex);
    writer.PutInteger(ASN_TYPE_INTEGER, in.nErrorStatus == -1 ? 0 : in.nErrorStatus);
    writer.PutInteger(ASN_TYPE_INTEGER, in.nRequestId);
    writer.PutHeader(in.nType, writer.Size());
    writer.PutBytes(reinterpret_cast<const uint8_t*>(in.strCommunity.data()),
                    in.strCommunity.size());
    writer.PutHeader(ASN_TYPE_OCTET_STRING, in.strCommunity.size());
    writer.PutInteger(ASN_TYPE_INTEGER, SNMP_VERSION_1);
    writer.PutHeader(ASN_SEQUENCE | ASN_CONSTRUCTOR, writer.Size());
    writer.Finish();
    guard.bDone = true;
    return true;
}

bool DecodeSnmpPdu(const uint8_t* pData, std::size_t nLength, CSnmpPdu& out) {
    if (!pData || nLength == 0 || nLength > 65535)
        return false;
    // net-snmp's parser wants a writable buffer.
    std::vector<u_char> buffer(pData, pData + nLength);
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
            // Values are 32-bit; net-snmp takes up to 64, which read back as another
            // number (2^32 + 1 as 1): such a message is not one of SNMPv1's.
            case ASN_TYPE_INTEGER:
                var.nInteger = pVar->val.integer ? *pVar->val.integer : 0;
                if (var.nInteger < INT32_MIN || var.nInteger > INT32_MAX)
                    bOk = false;
                break;
            case ASN_TYPE_COUNTER:
            case ASN_TYPE_GAUGE:
            case ASN_TYPE_TIMETICKS: {
                const u_long nValue =
                    pVar->val.integer ? *reinterpret_cast<u_long*>(pVar->val.integer) : 0;
                if (nValue > 0xFFFFFFFFul)
                    bOk = false;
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
