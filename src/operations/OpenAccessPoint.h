// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "operations/Outcome.h"
#include "operations/Session.h"
#include "rules/FirmwareRules.h"

// Opening an access point: learn its firmware, connect with the default community
// (firmware older than 1.4) or its password, and check that the password may write.

namespace orvan {

// Where a password comes from: a prompt, a file, the environment.
class IPasswordSource {
public:
    virtual ~IPasswordSource() = default;
    // The password of the access point at strAddress; nothing when the user cancelled or
    // none can be had (the source reports why itself).
    virtual std::optional<std::string> Password(const std::string& strAddress) = 0;
    // Whether Password can give one at all without asking in vain (a prompt always can).
    virtual bool CanGivePassword() const { return true; }
    // Whether Password gives one without asking anybody (a file, the environment, a
    // password taken before the run): opening may then send it beside the probe with the
    // read community, so that a silent address costs one round of attempts, not two.
    virtual bool KnowsPasswordWithoutAsking() const { return false; }
};

enum class EAccess { Read, Write };

struct COpenRequest {
    std::string m_strAddress;
    // Write checks that the password may change settings; Read only opens.
    EAccess m_eAccess = EAccess::Write;
    // The firmware the list shows, when the access point is listed: it decides the
    // community without asking the access point first.
    std::optional<CFirmwareVersion> m_listedFirmware;
    // What the caller's command needs of the firmware, asked before any password: false
    // ends the open with NeedsOtherFirmware.
    std::function<bool(const CFirmwareVersion&)> m_fnFirmwareAllows;
    // The subnet mask the access point reported when discovery found it: the address is
    // judged by it (CheckAddressInSubnet); empty: by the open prompt's ranges.
    std::string m_strSubnetMask{}; // initialized: requests written without it stay whole
};

struct COpenOutcome : COutcome {
    std::string m_strFirmwareVersion;
    CFirmwareVersion m_firmware;
    bool m_bPasswordEntered = false;
};

// Closes whatever the session had open, then opens the access point. Steps: Probe (when
// the firmware is not listed), Connect, WriteCheck (for EAccess::Write). An access point
// that refuses the default community (its password was set) is asked for a password
// whatever its firmware; one that refuses or ignores the read community of the probe is
// opened with its password (when the source can give none, it fails with NoAnswer
// without asking). A password that gets no answer fails with
// NoAnswerWithPassword: most agents drop a wrong community without a word. When the
// source knows the password without asking and the firmware is not listed, the probe and
// the password go out in the same attempts (the password is taken first). On
// success the session holds the access point open.
COpenOutcome OpenAccessPoint(CSession& session, const COpenRequest& request,
                             IPasswordSource& passwords);

// Opens the session's access point again after it restarted, with the password (or
// default community) it was opened with: asks it until it answers, for at most the
// timings' nReopenWaitMs, at strAddress (where it answers after the restart; empty: the
// address it had), and checks that the password still may write. Steps: Connect,
// WriteCheck. On success the session holds it open at that address; otherwise the session
// is closed (NoAnswer when it never answered, PasswordRefused, cancelled, ...).
COpenOutcome ReopenAccessPoint(CSession& session, const std::string& strAddress = {});

} // namespace orvan
