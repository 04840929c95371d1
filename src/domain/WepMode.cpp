// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/WepMode.h"

namespace orvan {

std::string_view WepModeWord(EWepMode eMode) {
    switch (eMode) {
    case EWepMode::Bits64:
        return "64";
    case EWepMode::Off:
        return "off";
    case EWepMode::Bits128:
        return "128";
    case EWepMode::Unknown:
        // Unknown leaves the switch and reaches the empty view at the end, as does any
        // out-of-range value.
        break;
    }
    return {};
}

std::optional<EWepMode> WepModeOfWord(std::string_view strWord) {
    // Only the three real modes are tried, so no text maps back to Unknown, not even the empty
    // text that Unknown's own word is.
    for (const EWepMode eMode : {EWepMode::Bits64, EWepMode::Off, EWepMode::Bits128})
        if (strWord == WepModeWord(eMode))
            return eMode;
    return std::nullopt;
}

} // namespace orvan
