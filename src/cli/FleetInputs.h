// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/Fleet.h"
#include "operations/FleetPlan.h"

// What a fleet command reads before it sends anything: the access points it names and
// their passwords.

namespace orvan::cli {

class CCliContext;

// Inventories and password maps are short lists: anything larger is not one.
inline constexpr std::size_t MAX_LIST_BYTES = 1024 * 1024;

// A worker's password, and where it came from for the messages about it (after "The
// password ": "on line 3 of the password map FILE", "in FILE", "typed"; empty for
// ORVANAP_PASSWORD).
struct CFleetPassword {
    std::string strPassword;
    std::string strOrigin;
};

// --password-map FILE: "MAC-or-IP password" lines, readable by its owner only.
class CPasswordMap {
public:
    // Reads and checks the whole map; false (status reported) when it is refused.
    bool Read(CCliContext& context, const std::string& strPath, int& nStatus);
    // The password of the access point: by its MAC address when known, else by its address.
    std::optional<CFleetPassword> Find(const CFleetTarget& target) const {
        const CFleetPasswordMap::CEntry* pEntry = m_map.Find(target);
        if (pEntry == nullptr)
            return std::nullopt;
        return CFleetPassword{pEntry->m_strPassword, m_origins.at(pEntry->m_nLine)};
    }

private:
    CFleetPasswordMap m_map;
    std::map<std::size_t, std::string> m_origins; // where each line's password stands
};

// The access points named: the addresses of ADDR, the inventory's or discovery's; each
// once, in address order.
bool CollectTargets(CCliContext& context, const std::string& strAddresses,
                    const CFleetOptions& options, std::vector<CFleetTarget>& targets, int& nStatus);

// The password for the access points the map has none for: --password-file,
// ORVANAP_PASSWORD or a prompt, read once; none when there is no source.
bool ReadCommonPassword(CCliContext& context, std::optional<CFleetPassword>& common, int& nStatus);

} // namespace orvan::cli
