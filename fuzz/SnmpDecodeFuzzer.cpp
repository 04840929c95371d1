// SPDX-License-Identifier: GPL-3.0-or-later
// The SNMP message decoder: any datagram as it arrives at the manager's socket. What
// decodes is turned into the component's message, the way the manager reads it, and
// encoded again, the way the simulator answers.

#include "FuzzInput.h"

#include "snmp/SnmpCodec.h"
#include "snmp/SnmpComponent.h"

#include <string>

using namespace orvan;

namespace {

bool StartLibrary() {
    std::string strError;
    return StartSnmpLibrary(strError);
}

// net-snmp writes an object identifier of fewer than two arcs, as a variable's name or
// its value, as 0.0; no object of ours has such a name.
bool SameOid(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    return b.size() < 2 || a == b;
}

bool SameVarBind(const CSnmpVarBind& a, const CSnmpVarBind& b) {
    return SameOid(a.oid, b.oid) && a.nType == b.nType && a.nInteger == b.nInteger &&
           a.bytes == b.bytes && SameOid(a.oidValue, b.oidValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const bool bStarted = StartLibrary();
    FUZZ_CHECK(bStarted);

    CSnmpPdu pdu;
    if (!DecodeSnmpPdu(pData, nSize, pdu))
        return 0;

    // Every variable reads as text; octet strings also as bytes.
    CSnmpMessage message;
    message.FromPdu(pdu);
    FUZZ_CHECK(message.Variables().GetCount() == static_cast<int>(pdu.vars.size()));
    for (int i = 1; i <= message.Variables().GetCount(); ++i) {
        const CSnmpVariable& variable = message.Variables().Item(i);
        (void)variable.GetValueText();
        (void)variable.GetType();
        try {
            (void)variable.GetValue();
        } catch (const CSnmpException&) {
            // Not an octet string: the manager's continuations catch this.
        }
    }

    std::vector<std::uint8_t> datagram;
    std::string strError;
    if (!EncodeSnmpPdu(pdu, datagram, strError))
        return 0;
    CSnmpPdu again;
    FUZZ_CHECK(DecodeSnmpPdu(datagram.data(), datagram.size(), again));
    FUZZ_CHECK(again.nType == pdu.nType && again.nRequestId == pdu.nRequestId);
    // net-snmp writes a status outside SNMP's 0 to 18 as 0, and an index that goes with
    // no error as 0; nothing of ours reads the index.
    if (pdu.nErrorStatus >= 0 && pdu.nErrorStatus <= 18)
        FUZZ_CHECK(again.nErrorStatus == pdu.nErrorStatus);
    FUZZ_CHECK(again.strCommunity == pdu.strCommunity);
    FUZZ_CHECK(again.vars.size() == pdu.vars.size());
    for (std::size_t i = 0; i < pdu.vars.size(); ++i)
        FUZZ_CHECK(SameVarBind(again.vars[i], pdu.vars[i]));
    return 0;
}
