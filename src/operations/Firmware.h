// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "domain/FirmwareTransfer.h"
#include "operations/Outcome.h"
#include "operations/Session.h"
#include "rules/FirmwareRules.h"

// A firmware image for the opened access point: read and checked, then sent.

namespace orvan {

struct CImageOutcome : COutcome {
    std::vector<std::uint8_t> m_file;       // the whole file, trailer included
    std::optional<CImageVersion> m_version; // the image's version, when found
    EImageCheck m_eCheck = EImageCheck::BadSize;
    std::error_code m_fileError; // ImageUnreadable
};

// Reads the file (ReadFile: a regular file of at most kMaxImageFileSize bytes; a pipe is
// never waited on) and checks it against the access point's firmware version text. A
// configuration file (*.cfg) is never sent: ImageIsConfiguration.
CImageOutcome LoadFirmwareImage(const std::string& strPath, const std::string& strApFirmware);

// The image's version as the dialogs show it, "2.1"; empty when none was found.
std::string ImageVersionText(const CImageOutcome& image);

// The upgrade rule for this image on an access point that reports strApFirmware, with the
// two versions for the front ends' words.
struct CUpgradeDecision : CUpgradeRule {
    std::string m_strImageVersion; // "2.1"; empty when the image has none
    std::string m_strApFirmware;   // as the access point reports it, "1.4b.2"
};
CUpgradeDecision DecideUpgrade(const CImageOutcome& image, const std::string& strApFirmware,
                               const CUpgradePolicy& policy);

// The upgrade rule for this image on every choice of options, for front ends that plan
// ahead (show --image): what an upgrade with neither option does, and the option that
// sends the image when that is not Send (Force for the version installed, AllowDowngrade
// for an older one; None when no option sends it).
enum class EUpgradeOption { None, Force, AllowDowngrade };
struct CUpgradePlan {
    CUpgradeDecision m_decision;
    EUpgradeOption m_eSentWith = EUpgradeOption::None;
};
CUpgradePlan PlanUpgrade(const CImageOutcome& image, const std::string& strApFirmware);

struct CUpgradeOutcome : COutcome {
    // What the rule said before anything was sent. SkipInstalled ends the operation as
    // done with nothing sent; RefuseDowngrade fails it with ImageOlderFirmware.
    CUpgradeDecision m_decision;
    std::optional<ETftpOutcome> m_eTransfer; // how the engine ended, if it did
    std::uint32_t m_nImageBytes = 0;
    // Image bytes the access point acknowledged before the transfer ended.
    std::uint32_t m_nBytesAcknowledged = 0;
    std::string m_strDetail; // a socket failure or a send error, for the message
    // What the access point's error packet said (device text), for PeerError.
    std::string m_strPeerText;
};

// What a transfer's end means (Transfer confirmed for Completed; no answer counts as
// SNMP_RESULT_TIMEOUT so that front ends treat it like a silent access point).
CUpgradeOutcome UpgradeOutcomeOf(std::optional<ETftpOutcome> eTransfer, bool bDeadlineExpired);

// Sends an image that LoadFirmwareImage accepted to the opened access point at the TFTP port
// of the session's settings, blocking until the engine ends (progress in image bytes), when
// the upgrade rule lets it go with the policy given; nothing is sent otherwise.
CUpgradeOutcome UpgradeFirmware(CSession& session, const CImageOutcome& image,
                                const CUpgradePolicy& policy, const FnProgress& fnProgress = {});

class CPlannedWrite;

// An upgrade whose transfer a front end runs in its own event loop (the desktop program's
// dialog), written from a plan as UpgradeFirmware is: Begin decides with the policy the
// user chose, makes the plan, has it reviewed and takes the journal's snapshot; when it
// Sends(), the front end starts the transfer and hands its end to Finish, which reads the
// access point back and adds the journal's line. Begin without Sends(): the outcome is final
// (refused, declined, nothing to send, or a dry run).
class CHostedUpgrade {
public:
    explicit CHostedUpgrade(CSession& session);
    ~CHostedUpgrade();
    CHostedUpgrade(const CHostedUpgrade&) = delete;
    CHostedUpgrade& operator=(const CHostedUpgrade&) = delete;

    CUpgradeOutcome Begin(const CImageOutcome& image, const CUpgradePolicy& policy);
    bool Sends() const { return m_pWrite != nullptr; }
    // nAcknowledged: the image bytes the access point acknowledged (the engine's progress).
    CUpgradeOutcome Finish(ETftpOutcome eTransfer, std::uint32_t nAcknowledged = 0,
                           std::uint32_t nImageBytes = 0);
    CUpgradeOutcome Finish(CUpgradeOutcome sent);

private:
    CSession& m_session;
    std::unique_ptr<CPlannedWrite> m_pWrite;
    CUpgradeOutcome m_outcome; // what Begin did, for the whole outcome
};

} // namespace orvan
