// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "operations/Fleet.h"

// What names the access points of a fleet run and their passwords: a list of addresses,
// an inventory (what discovery or a fleet run prints as JSON, or one address a line) and a password
// map
// ("MAC-or-IP password" lines). Parsed here once for every front end; a front end reads
// the files and words the errors.

namespace orvan {

enum class EFleetInputError {
    None,
    NotJson,             // an inventory that starts with '[' but is no JSON array
    EntryWithoutAddress, // an inventory entry without an "ip" that is an access point address
    NotAnAddress,        // a line of an inventory, or a part of a list, that is no address
    NothingNamed,        // an inventory that names no access point
    NoOutcome,           // --failed-only on an inventory (entry) that holds no run's "status"
    NothingFailed,       // --failed-only on a run in which every access point succeeded
    NoPassword,          // a password map line with nothing after its key
    NoKey,               // a password map line that names neither a MAC nor an IP address
    KeyNamedBefore,      // a password map line whose access point an earlier line names
};

struct CFleetInput {
    std::vector<CFleetTarget> m_targets;
    EFleetInputError m_eError = EFleetInputError::None;
    std::size_t m_nWhere = 0; // the line, entry or part (from 1) the error is in

    bool IsOk() const { return m_eError == EFleetInputError::None; }
};

// The dotted form of an address an access point can have, judged by the subnet mask it came
// with when one did (CheckAddressInSubnet); nothing otherwise.
std::optional<std::string> FleetAddress(const std::string& strText,
                                        const std::string& strMask = {});
// A MAC address in any form the program reads, as discovery shows it (00:90:D1:00:00:02).
std::optional<std::string> FleetMac(const std::string& strText);

// Addresses joined by commas.
CFleetInput ParseAddressList(const std::string& strText);
// An inventory file's text. An entry of discover's output is judged by its "mask", and
// keeps it. bFailedOnly keeps, of what a fleet run printed with --json,
// the access points that did not succeed (failed, or not started).
CFleetInput ParseInventory(const std::vector<std::string>& lines, bool bFailedOnly = false);
// In address order, each address once (the first of each keeps its MAC address).
void SortTargets(std::vector<CFleetTarget>& targets);

// A password map: by MAC address or IP address. Passwords are as the file holds them; the
// front end converts and checks each (it knows the encoding typed text comes in).
class CFleetPasswordMap {
public:
    struct CEntry {
        std::string m_strPassword;
        std::size_t m_nLine = 0; // from 1
    };

    // The map's lines; on an error the map keeps the lines before it.
    CFleetInput Parse(const std::vector<std::string>& lines);
    // The password of the access point: by its MAC address when known, else by its address.
    const CEntry* Find(const CFleetTarget& target) const;
    std::map<std::string, CEntry>& Entries() { return m_entries; }

private:
    std::map<std::string, CEntry> m_entries;
};

} // namespace orvan
