#pragma once

#include "rules/DeviceText.h"
#include "rules/RuleCheck.h"

#include <string_view>

// Checks on WEP input given whole rather than field by field (the command line):
// a key typed as one text. The pass phrase follows the device text rule
// (EDeviceTextField::PassPhrase).

namespace orvan {

// For WEP mode 1 (64-bit) a key must be 10 hexadecimal digits; for mode 3 (128-bit)
// key 1 must be 26. WepKeyNotHex, WepKeyBadLength or Ok; with WEP off (mode 2) or
// any other mode no key is taken from input, so every text is Ok.
ERuleCheck CheckTypedWepKey(std::string_view strKey, int nWepMode);

} // namespace orvan
