// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/OpenAccessPoint.h"

#include <chrono>

#include "common/SecretMemory.h"
#include "operations/SessionAccess.h"
#include "rules/SettingsRules.h"

namespace orvan {

namespace {

// Why an open request failed. Most agents drop a request whose community
// they do not know instead of refusing it: when a password went unanswered, it may be
// the wrong one.
EFailure ConnectFailure(int nSnmpError, bool bWithPassword = false) {
    switch (nSnmpError) {
    case SNMP_RESULT_TIMEOUT:
        return bWithPassword ? EFailure::NoAnswerWithPassword : EFailure::NoAnswer;
    case SNMP_RESULT_REFUSED:
        return EFailure::PasswordRefused;
    default:
        return EFailure::ConnectFailed;
    }
}

} // namespace

static COpenOutcome OpenAccessPointUnnoted(CSession& session, const COpenRequest& request,
                                           IPasswordSource& passwords) {
    COpenOutcome outcome;
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!session.Close()) {
        outcome.Fail(EFailure::Busy);
        return outcome;
    }
    if (!session.IsReady()) {
        outcome.Fail(EFailure::NotReady);
        return outcome;
    }
    const std::string& strAddress = request.m_strAddress;
    if (CheckAddressInSubnet(strAddress, request.m_strSubnetMask) != ERuleCheck::Ok) {
        outcome.Fail(EFailure::InvalidAddress);
        return outcome;
    }
    const CNetworkSettings& settings = session.Settings();
    auto allowed = [&](const CFirmwareVersion& firmware, const std::string& strVersion) {
        if (!request.m_fnFirmwareAllows || request.m_fnFirmwareAllows(firmware))
            return true;
        outcome.m_strFirmwareVersion = strVersion;
        outcome.m_firmware = firmware;
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return false;
    };

    // The firmware decides the community. The list knows it; otherwise the read community
    // tells it without the password, as discovery does.
    std::optional<CFirmwareVersion> firmware = request.m_listedFirmware;
    std::string strProbedVersion;
    bool bProbeAnswered = false;
    bool bProbeUnanswered = false;
    std::string strCommunity;
    const CSecretWiper wiper(strCommunity);
    bool bConnected = false;
    // The password's answer from the attempts it shared with the probe, when it was final:
    // it is not asked again.
    std::optional<int> passwordResult;
    bool bPasswordKnown = false;
    // The password into strCommunity; false when the user gave none.
    const auto takePassword = [&] {
        std::optional<std::string> password = passwords.Password(strAddress);
        if (!password)
            return false;
        strCommunity = std::move(*password);
        WipeSecret(*password);
        return true;
    };
    if (!firmware && passwords.KnowsPasswordWithoutAsking()) {
        if (!takePassword()) {
            outcome.Cancel();
            return outcome;
        }
        bPasswordKnown = true;
        // Old firmware opens with the default community, and a firmware the command cannot
        // use ends the open: either way the password's answer is not waited for.
        auto probeSettles = [&](const std::string& strSysDescr) {
            const CFirmwareVersion probed = ParseFirmwareVersion(ExtractVersion(strSysDescr));
            return !probed.IsNew() ||
                   (request.m_fnFirmwareAllows && !request.m_fnFirmwareAllows(probed));
        };
        CSnmpManager::CProbeAndConnect both;
        bConnected = manager.ProbeAndConnect(strAddress, settings.strDiscoveryCommunity,
                                             strCommunity, probeSettles, both);
        outcome.m_bPasswordEntered = bConnected;
        const int nError = manager.GetLastError();
        bProbeAnswered = both.nProbeResult == SNMP_RESULT_OK;
        bProbeUnanswered = both.nProbeResult == SNMP_RESULT_TIMEOUT;
        outcome.Record(EStep::Probe, bProbeAnswered);
        if (bProbeAnswered) {
            strProbedVersion = ExtractVersion(both.strProbeSysDescr);
            firmware = ParseFirmwareVersion(strProbedVersion);
        }
        if (!bConnected) {
            // Cancelled, or the component failed.
            if (nError != SNMP_RESULT_TIMEOUT && nError != SNMP_RESULT_REFUSED &&
                nError != SNMP_RESULT_UNACCEPTABLE) {
                manager.ForgetCommunity();
                outcome.Fail(ConnectFailure(nError), nError);
                return outcome;
            }
            if (both.nProbeResult == SNMP_RESULT_UNACCEPTABLE) {
                outcome.Fail(ConnectFailure(SNMP_RESULT_UNACCEPTABLE), SNMP_RESULT_UNACCEPTABLE);
                return outcome;
            }
            // Unanswered after every attempt, or answered: either is final. Only a probe that
            // settled the open early leaves the password to be tried on its own.
            if (both.nConnectResult != SNMP_RESULT_TIMEOUT || !both.bProbeSettled)
                passwordResult = both.nConnectResult;
        }
    } else if (!firmware) {
        bProbeAnswered = manager.ConnectToAgent(strAddress, settings.strDiscoveryCommunity);
        outcome.Record(EStep::Probe, bProbeAnswered);
        const int nProbeError = manager.GetLastError();
        bProbeUnanswered = !bProbeAnswered && nProbeError == SNMP_RESULT_TIMEOUT;
        if (bProbeAnswered) {
            strProbedVersion = ExtractVersion(manager.GetSysDescr());
            firmware = ParseFirmwareVersion(strProbedVersion);
        } else if (nProbeError != SNMP_RESULT_REFUSED && nProbeError != SNMP_RESULT_TIMEOUT) {
            outcome.Fail(ConnectFailure(nProbeError), nProbeError);
            return outcome;
        }
        // An access point that refuses the read community is opened with the password, and
        // so is one that does not answer it: an operator may have removed "public", and most
        // agents drop a request with a community they do not know.
        manager.ForgetCommunity();
    }
    if (firmware && !allowed(*firmware, strProbedVersion)) {
        manager.ForgetCommunity();
        return outcome;
    }

    int nConnectError = SNMP_RESULT_OK;
    bool bNeedsPassword = !bConnected && (!firmware || firmware->IsNew());
    if (!bConnected && !bNeedsPassword) {
        bConnected = manager.ConnectToAgent(strAddress, settings.strDefaultCommunity);
        // Old firmware whose password was set refuses the default community: its
        // password opens it, whatever the firmware. An agent that just answered the read
        // community and drops the default one does the same in its own way.
        nConnectError = manager.GetLastError();
        if (!bConnected && (nConnectError == SNMP_RESULT_REFUSED ||
                            (nConnectError == SNMP_RESULT_TIMEOUT && bProbeAnswered)))
            bNeedsPassword = true;
    }
    if (bNeedsPassword && passwordResult) {
        nConnectError = *passwordResult;
        outcome.m_bPasswordEntered = true;
    } else if (bNeedsPassword) {
        if (!bPasswordKnown) {
            // Without a password to try, an address where nothing answered stays silent.
            if (bProbeUnanswered && !passwords.CanGivePassword()) {
                outcome.Fail(EFailure::NoAnswer, SNMP_RESULT_TIMEOUT);
                return outcome;
            }
            if (!takePassword()) {
                outcome.Cancel();
                return outcome;
            }
        }
        bConnected = manager.ConnectToAgent(strAddress, strCommunity);
        nConnectError = manager.GetLastError();
        outcome.m_bPasswordEntered = true;
    }
    outcome.Record(EStep::Connect, bConnected);
    if (!bConnected) {
        manager.ForgetCommunity();
        outcome.Fail(ConnectFailure(nConnectError, outcome.m_bPasswordEntered), nConnectError);
        return outcome;
    }
    const std::string strVersion = ExtractVersion(manager.GetSysDescr());
    // The firmware was not known before the password opened the access point.
    if (!firmware && !allowed(ParseFirmwareVersion(strVersion), strVersion)) {
        manager.ForgetCommunity();
        return outcome;
    }

    if (request.m_eAccess == EAccess::Write) {
        const bool bWritable = manager.CheckWriteAccess();
        outcome.Record(EStep::WriteCheck, bWritable);
        if (!bWritable) {
            // A password that may not write opens nothing.
            const int nError = manager.GetLastError();
            manager.ForgetCommunity();
            outcome.Fail(nError == SNMP_RESULT_REFUSED ? EFailure::WriteAccessRefused
                                                       : ConnectFailure(nError),
                         nError);
            return outcome;
        }
    }
    CSessionAccess::SetOpened(session, strAddress, strVersion, outcome.m_bPasswordEntered);
    CSessionAccess::SetSubnetMask(session, request.m_strSubnetMask);
    outcome.m_strFirmwareVersion = strVersion;
    outcome.m_firmware = ParseFirmwareVersion(strVersion);
    outcome.Succeed();
    return outcome;
}

static COpenOutcome ReopenAccessPointUnnoted(CSession& session, const std::string& strAddress) {
    COpenOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (session.IsBusy()) {
        outcome.Fail(EFailure::Busy);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::string strTarget = strAddress.empty() ? session.Address() : strAddress;
    const bool bPasswordEntered = session.PasswordEntered();
    auto fail = [&](EFailure eFailure, int nSnmpError) {
        session.Close();
        outcome.Fail(eFailure, nSnmpError);
        return outcome;
    };
    // The address it was opened at keeps the mask it was judged by; another is judged anew.
    const std::string strMask =
        strTarget == session.Address() ? session.SubnetMask() : std::string();
    if (CheckAddressInSubnet(strTarget, strMask) != ERuleCheck::Ok)
        return fail(EFailure::InvalidAddress, 0);

    std::string strCommunity = manager.GetCommunity();
    const CSecretWiper wiper(strCommunity);
    // Each connect tries four times with growing time-outs; a restart that takes longer
    // gets another round, until the time is up. Only silence is waited out.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(session.Timings().nReopenWaitMs);
    bool bConnected = false;
    do {
        bConnected = manager.ConnectToAgent(strTarget, strCommunity);
    } while (!bConnected && manager.GetLastError() == SNMP_RESULT_TIMEOUT && !manager.IsBusy() &&
             Clock::now() < deadline);
    outcome.Record(EStep::Connect, bConnected);
    if (!bConnected)
        return fail(ConnectFailure(manager.GetLastError()), manager.GetLastError());

    const bool bWritable = manager.CheckWriteAccess();
    outcome.Record(EStep::WriteCheck, bWritable);
    if (!bWritable) {
        const int nError = manager.GetLastError();
        return fail(nError == SNMP_RESULT_REFUSED ? EFailure::WriteAccessRefused
                                                  : ConnectFailure(nError),
                    nError);
    }
    const std::string strVersion = ExtractVersion(manager.GetSysDescr());
    CSessionAccess::SetOpened(session, strTarget, strVersion, bPasswordEntered);
    CSessionAccess::SetSubnetMask(session, strMask);
    outcome.m_strFirmwareVersion = strVersion;
    outcome.m_firmware = ParseFirmwareVersion(strVersion);
    outcome.m_bPasswordEntered = bPasswordEntered;
    outcome.Succeed();
    return outcome;
}

COpenOutcome OpenAccessPoint(CSession& session, const COpenRequest& request,
                             IPasswordSource& passwords) {
    return Noted(session, OpenAccessPointUnnoted(session, request, passwords));
}

COpenOutcome ReopenAccessPoint(CSession& session, const std::string& strAddress) {
    return Noted(session, ReopenAccessPointUnnoted(session, strAddress));
}

} // namespace orvan
