// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliContext.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"

// The command line's side of opening an access point: the session, the password source
// (--password-file, ORVANAP_PASSWORD, a prompt) and the one mapping from an operation's
// outcome to an exit status and a sentence.

namespace orvan::cli {

class CAccessPoint : public IPasswordSource {
public:
    explicit CAccessPoint(CCliContext& context);
    ~CAccessPoint() override;
    CAccessPoint(const CAccessPoint&) = delete;
    CAccessPoint& operator=(const CAccessPoint&) = delete;

    // What a command needs of the firmware, asked before any password: nothing when the
    // firmware will do, else what it cannot do ("change the gateway") for the sentence.
    using FirmwareCheck =
        std::function<std::optional<std::string>(const CFirmwareVersion& firmware)>;

    // EXIT_DONE when the access point is open, else the status after reporting why.
    int Open(const std::string& strAddress, EAccess eAccess, const FirmwareCheck& fnCheck = {});

    CSession& Session() { return *m_pSession; }
    const std::string& Address() const { return m_strAddress; }
    // The opened access point's firmware.
    const CFirmwareVersion& Firmware() const { return m_pSession->Firmware(); }

    // Reports an operation that failed: a refused password and a silent access point in
    // their own words, anything else with strSentence (the outcome's text when empty).
    int Fail(const COutcome& outcome, const std::string& strSentence = {});

    std::optional<std::string> Password(const std::string& strAddress) override;
    bool CanGivePassword() const override;
    bool KnowsPasswordWithoutAsking() const override;

private:
    CCliContext& m_context;
    std::unique_ptr<CSession> m_pSession;
    std::string m_strAddress;
    // Why the password source gave none (it reported it).
    int m_nPasswordStatus = 0;
};

// EXIT_DONE when the text is an address an access point can have, else EXIT_USAGE
// after saying so.
int CheckAccessPointAddress(CCliContext& context, const std::string& strAddress);

// A session for the context's settings and timings; nothing (after reporting why) when
// the SNMP library or the MIB could not be loaded.
std::unique_ptr<CSession> CreateSession(CCliContext& context, int& nStatus);

// "The access point at A has firmware V, which cannot <strWhat>." (V as the access point
// sent it: escaped and cut.)
std::string FirmwareSentence(const std::string& strAddress, const std::string& strVersion,
                             const std::string& strWhat);

} // namespace orvan::cli
