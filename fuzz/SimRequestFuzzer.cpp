// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's request handler: one access point (old or new firmware, any password)
// fed a run of get and set requests and other messages, each with the password, the read
// community or another, and up to eight variables of any object and value. Every answer
// carries the request's identifier and community; the password goes to nobody and the
// keys only to the password (never to the read community, unless the password is
// "public"); only the password may change anything, and a set that fails changes nothing.

#include "FuzzFormats.h"

#include "sim/SimAccessPoint.h"
#include "snmp/MibObjects.h"
#include "snmp/SnmpComponent.h"

#include <string>

using namespace orvan;
using namespace orvan::fuzz;
using namespace orvan::sim;

namespace {

// Loads the catalogue into a function-local static, so the pointer it returns stays valid after
// the call; it returns null if either the SNMP library fails to start or the MIB file fails to
// load.
const CSimCatalogue* LoadCatalogue() {
    static CSimCatalogue catalogue;
    std::string strError;
    if (!StartSnmpLibrary(strError) || !catalogue.Load(FindMibFile(), strError))
        return nullptr;
    return &catalogue;
}

// Compares the two configurations field by field; each request that must not change the access
// point is checked with this against the copy taken before it.
bool SameConfig(const CSimApConfig& a, const CSimApConfig& b) {
    return a.strAddress == b.strAddress && a.strFirmware == b.strFirmware &&
           a.strPassword == b.strPassword &&
           a.strManufacturerPassword == b.strManufacturerPassword && a.strName == b.strName &&
           a.mac == b.mac && a.nDomain == b.nDomain && a.nChannel == b.nChannel &&
           a.strSsid == b.strSsid && a.strIpAddress == b.strIpAddress &&
           a.strIpMask == b.strIpMask && a.strGateway == b.strGateway && a.nDhcp == b.nDhcp &&
           a.nRtsThreshold == b.nRtsThreshold && a.nSsidBroadcast == b.nSsidBroadcast &&
           a.nPreamble == b.nPreamble && a.nAssociatedStations == b.nAssociatedStations &&
           a.nWepMode == b.nWepMode && a.nDefaultKeyId == b.nDefaultKeyId && a.keys == b.keys &&
           a.nMacEnable == b.nMacEnable && a.macTable == b.macTable;
}

// Any object named here must read back as an empty octet string, whichever community asks.
bool IsPassword(const std::string& strName) {
    return strName == "AuthorizedAdminPass" || strName == "AuthorizedManufactPass";
}

// Matches by prefix, so every object whose name starts with defaultWEPKey counts as a key; keys
// read back empty to anyone but the password holder.
bool IsKey(const std::string& strName) {
    return strName.rfind("defaultWEPKey", 0) == 0;
}

// Setting any of these objects must be reported in the effects as a restart.
bool IsRestart(const std::string& strName) {
    return strName == "sysReset" || strName == "sysUpload" || strName == "sysLoadDefaults";
}

// Builds one variable of a request. An object index inside the catalogue's name list uses that
// object's OID; any larger index uses 1.3.6.1.4.1 followed by the input's arcs, so objects the
// access point lacks are tried too.
CSnmpVarBind MakeVar(const CSimVar& var, const CSimCatalogue& catalogue) {
    const std::span<const char* const> names = MibObjectNames();
    CSnmpVarBind bind;
    if (var.nObject < names.size()) {
        bind.oid = catalogue.OidOf(names[var.nObject]);
    } else {
        bind.oid = {1, 3, 6, 1, 4, 1};
        bind.oid.insert(bind.oid.end(), var.oidArcs.begin(), var.oidArcs.end());
    }
    switch (var.nValue) {
    // Small and large integers differ only in how the input produced them; both are sent as
    // INTEGER.
    case SIM_VALUE_SMALL_INTEGER:
    case SIM_VALUE_INTEGER:
        bind.nType = ASN_TYPE_INTEGER;
        bind.nInteger = var.nInteger;
        break;
    case SIM_VALUE_OCTETS:
        bind.nType = ASN_TYPE_OCTET_STRING;
        bind.bytes = var.bytes;
        break;
    case SIM_VALUE_ADDRESS:
        bind.nType = ASN_TYPE_IPADDRESS;
        bind.bytes = var.bytes;
        break;
    case SIM_VALUE_MAC_BLOCK: {
        CMacAddress mac{};
        std::copy(var.bytes.begin(), var.bytes.end(), mac.begin());
        // The modulo keeps the command below 3 and the count and index below 70; for example, a
        // count of 75 becomes 5.
        const CMacBlock block =
            MakeMacBlock(var.nMacCommand % 3, var.nMacCount % 70, var.nMacIndex % 70, mac);
        bind.nType = ASN_TYPE_OCTET_STRING;
        bind.bytes.assign(block.begin(), block.end());
        break;
    }
    case SIM_VALUE_OBJECT_ID:
        bind.nType = ASN_TYPE_OBJECT_ID;
        bind.oidValue.assign(var.oidArcs.begin(), var.oidArcs.end());
        break;
    default:
        bind.nType = ASN_TYPE_NULL;
        break;
    }
    return bind;
}

// Picks the community text a request carries. It can be the current password, the read community,
// any text from the input, a text one bit away from the password, or an empty text.
std::string CommunityOf(const CSimRequest& request, const std::string& strPassword) {
    switch (request.nCommunity) {
    case SIM_COMMUNITY_PASSWORD:
        return strPassword;
    case SIM_COMMUNITY_PUBLIC:
        return "public";
    case SIM_COMMUNITY_ANY:
        return request.strCommunity;
    // Flips the low bit of the last character, so "abc" becomes "abb". An empty password starts
    // from "x" and gives "y", which keeps this case from also being empty.
    case SIM_COMMUNITY_NEAR: {
        std::string strNear = strPassword.empty() ? std::string("x") : strPassword;
        strNear.back() = static_cast<char>(strNear.back() ^ 0x01);
        return strNear;
    }
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    // The catalogue is loaded on the first input only; every later input reuses the same one.
    static const CSimCatalogue* pCatalogue = LoadCatalogue();
    FUZZ_CHECK(pCatalogue != nullptr);
    const CSimCatalogue& catalogue = *pCatalogue;
    const std::size_t nObjects = MibObjectNames().size();

    CFuzzInput input(pData, nSize);
    const CSimRequestCase c = ReadSimRequestCase(input, nObjects);
    CSimApConfig config;
    config.strAddress = "127.0.0.2";
    config.strFirmware = kSimFirmware[c.nFirmware];
    // Both passwords get the same text, so either one's object reads the input's password.
    config.strPassword = config.strManufacturerPassword = c.strPassword;
    config.strName = "Lobby";
    config.keys = {std::vector<std::uint8_t>{0x5E, 0xC4, 0xE7, 0x01, 0x11},
                   std::vector<std::uint8_t>{0x5E, 0xC4, 0xE7, 0x02, 0x22},
                   std::vector<std::uint8_t>{0x5E, 0xC4, 0xE7, 0x03, 0x33},
                   std::vector<std::uint8_t>{0x5E, 0xC4, 0xE7, 0x04, 0x44}};
    CSimAccessPoint ap(config, catalogue);

    for (const CSimRequest& item : c.requests) {
        // A copy taken before the request; every "changes nothing" check compares against it.
        const CSimApConfig before = ap.Config();
        CSnmpPdu request;
        request.nType = item.nType;
        // Narrows the identifier to 32 bits and sign-extends it, so 0xFFFFFFFF becomes -1.
        request.nRequestId = static_cast<long>(static_cast<std::int32_t>(item.nRequestId));
        // The community is derived from the password as it stands now, so after a set changes the
        // password, later requests carrying it still count as the owner's.
        request.strCommunity = CommunityOf(item, before.strPassword);
        for (const CSimVar& var : item.vars)
            request.vars.push_back(MakeVar(var, catalogue));

        CSimEffects effects;
        const std::optional<CSnmpPdu> answer = ap.HandleRequest(request, effects);
        // Any type other than get, get-next or set must get no answer and have no effect.
        if (request.nType != PDU_GET && request.nType != PDU_GETNEXT && request.nType != PDU_SET) {
            FUZZ_CHECK(!answer && !effects.bRestart && SameConfig(ap.Config(), before));
            continue;
        }
        FUZZ_CHECK(answer.has_value());
        FUZZ_CHECK(answer->nType == PDU_RESPONSE);
        FUZZ_CHECK(answer->nRequestId == request.nRequestId);
        FUZZ_CHECK(answer->strCommunity == request.strCommunity);
        // When the password is "public", the read community is also the owner's.
        const bool bOwner = request.strCommunity == before.strPassword;
        const bool bReader = bOwner || request.strCommunity == "public";
        const bool bSet = request.nType == PDU_SET;

        // A set is refused to anyone but the owner, and any request is refused to a community that
        // is neither the owner's nor "public".
        if ((bSet && !bOwner) || !bReader) {
            FUZZ_CHECK(answer->nErrorStatus == SNMP_AUTHORIZATION_ERROR);
            FUZZ_CHECK(!effects.bRestart && SameConfig(ap.Config(), before));
            continue;
        }
        if (request.nType == PDU_GETNEXT) {
            // Each variable's successor in OID order, or noSuchName past the last object.
            FUZZ_CHECK(!effects.bRestart && SameConfig(ap.Config(), before));
            FUZZ_CHECK(answer->vars.size() == request.vars.size());
            if (answer->nErrorStatus != SNMP_NO_ERROR) {
                FUZZ_CHECK(answer->nErrorStatus == SNMP_NO_SUCH_NAME);
                FUZZ_CHECK(answer->nErrorIndex >= 1 &&
                           answer->nErrorIndex <= static_cast<long>(request.vars.size()));
                continue;
            }
            for (std::size_t i = 0; i < answer->vars.size(); ++i) {
                const CSnmpVarBind& var = answer->vars[i];
                // Vectors compare lexicographically, so each answer must come strictly after the
                // OID it answers in OID order.
                FUZZ_CHECK(var.oid > request.vars[i].oid);
                const std::string strName = catalogue.NameOf(var.oid);
                FUZZ_CHECK(!strName.empty());
                if (IsPassword(strName))
                    FUZZ_CHECK(var.nType == ASN_TYPE_OCTET_STRING && var.bytes.empty());
                if (IsKey(strName) && !bOwner)
                    FUZZ_CHECK(var.nType == ASN_TYPE_OCTET_STRING && var.bytes.empty());
            }
            continue;
        }
        if (!bSet) {
            // The objects asked for that the access point has, in the order asked.
            FUZZ_CHECK(answer->nErrorStatus == SNMP_NO_ERROR);
            FUZZ_CHECK(!effects.bRestart && SameConfig(ap.Config(), before));
            std::size_t nAsked = 0;
            for (const CSnmpVarBind& var : answer->vars) {
                // The answer must be a subsequence of the request: each answered OID is matched at
                // or after the position following the previous match. A repeated OID in the
                // request can therefore be answered once for each time it was asked.
                while (nAsked < request.vars.size() && request.vars[nAsked].oid != var.oid)
                    ++nAsked;
                FUZZ_CHECK(nAsked < request.vars.size());
                ++nAsked;
                const std::string strName = catalogue.NameOf(var.oid);
                FUZZ_CHECK(!strName.empty());
                if (IsPassword(strName))
                    FUZZ_CHECK(var.nType == ASN_TYPE_OCTET_STRING && var.bytes.empty());
                if (IsKey(strName) && !bOwner)
                    FUZZ_CHECK(var.nType == ASN_TYPE_OCTET_STRING && var.bytes.empty());
            }
            continue;
        }

        // A set: all or nothing.
        FUZZ_CHECK(answer->vars.size() == request.vars.size());
        for (std::size_t i = 0; i < request.vars.size(); ++i)
            FUZZ_CHECK(answer->vars[i].oid == request.vars[i].oid);
        // A failed set names the failing variable by a 1-based index.
        if (answer->nErrorStatus != SNMP_NO_ERROR) {
            FUZZ_CHECK(answer->nErrorIndex >= 1 &&
                       answer->nErrorIndex <= static_cast<long>(request.vars.size()));
            FUZZ_CHECK(!effects.bRestart && SameConfig(ap.Config(), before));
            continue;
        }
        bool bRestart = false;
        const CSnmpVarBind* pNewPassword = nullptr;
        // The pointer is overwritten on each match, so if the password appears more than once, the
        // last one set is the one checked.
        for (const CSnmpVarBind& var : request.vars) {
            const std::string strName = catalogue.NameOf(var.oid);
            FUZZ_CHECK(!strName.empty());
            bRestart = bRestart || IsRestart(strName);
            if (strName == "AuthorizedAdminPass")
                pNewPassword = &var;
        }
        FUZZ_CHECK(effects.bRestart == bRestart);
        // The new password is the last one set, and opens the access point from now on.
        const std::string strPassword = ap.Config().strPassword;
        // Without a new password, the password must stay as it was only when no restart object was
        // set; after a restart it is not checked.
        if (pNewPassword)
            FUZZ_CHECK(strPassword ==
                       std::string(pNewPassword->bytes.begin(), pNewPassword->bytes.end()));
        else if (!bRestart)
            FUZZ_CHECK(strPassword == before.strPassword);
        // Whatever the sets wrote, each key stays at most 32 bytes and the MAC table stays within
        // its limit.
        for (const std::vector<std::uint8_t>& key : ap.Config().keys)
            FUZZ_CHECK(key.size() <= 32);
        FUZZ_CHECK(ap.Config().macTable.size() <= MAX_SIM_MAC_ENTRIES);
    }
    return 0;
}
