#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/CliContext.h"
#include "rules/FirmwareRules.h"
#include "snmp/SnmpManager.h"

// Opening an access point from the command line, as the list view opens one: learn its
// firmware, connect with the default community (firmware older than 1.4) or its
// password, and for a command that writes, check that the password may write.

namespace orvan::cli {

enum class EAccess { Read, Write };

class CAccessPoint {
public:
    explicit CAccessPoint(CCliContext& context);
    ~CAccessPoint();
    CAccessPoint(const CAccessPoint&) = delete;
    CAccessPoint& operator=(const CAccessPoint&) = delete;

    // Called with the firmware before any password is asked for; returns EXIT_DONE to go
    // on, or the status it reported.
    using FirmwareCheck = std::function<int(const CFirmwareVersion& firmware)>;

    // EXIT_DONE when the access point is open, else the status after reporting why.
    int Open(const std::string& strAddress, EAccess eAccess, const FirmwareCheck& fnCheck = {});

    CSnmpManager& Manager() { return *m_pManager; }
    const std::string& Address() const { return m_strAddress; }
    const CFirmwareVersion& Firmware() const { return m_firmware; }
    std::string FirmwareVersion() const;

    // Reports an operation of the manager that returned false: the exit status follows its
    // outcome code (a refused password, no answer, anything else).
    int FailOperation(const std::string& strSentence);

    // A sentence that names the firmware, for refusing what it cannot do.
    std::string FirmwareSentence(const std::string& strWhat) const;

private:
    CCliContext& m_context;
    std::unique_ptr<CSnmpManager> m_pManager;
    std::string m_strAddress;
    CFirmwareVersion m_firmware;
};

// EXIT_DONE when the text is an address an access point can have, else EXIT_USAGE
// after saying so.
int CheckAccessPointAddress(CCliContext& context, const std::string& strAddress);

// A manager for the context's settings and timings; nothing (after reporting why) when
// the SNMP library or the MIB could not be loaded.
std::unique_ptr<CSnmpManager> CreateManager(CCliContext& context, int& nStatus);

} // namespace orvan::cli
