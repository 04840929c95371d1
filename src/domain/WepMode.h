// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace orvan {

// The WEP mode of an access point. Unknown is a value no firmware uses, as an access point
// may still report one.
enum class EWepMode { Bits64, Off, Bits128, Unknown };

// "64", "off" or "128", the mode's short name on the command line and in JSON; empty for
// Unknown.
std::string_view WepModeWord(EWepMode eMode);
// The mode a short name names; nothing for any other text.
std::optional<EWepMode> WepModeOfWord(std::string_view strWord);

} // namespace orvan
