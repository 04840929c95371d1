#include "rules/PrivacyRules.h"

#include "wep/WepKeys.h"

namespace orvan {

ERuleCheck CheckTypedWepKey(std::string_view strKey, int nWepMode) {
    std::size_t nDigits = 0;
    switch (WepModeIndex(nWepMode)) {
    case WEP_INDEX_64:
        nDigits = WEP64_KEY_DIGITS;
        break;
    case WEP_INDEX_128:
        nDigits = WEP128_KEY_DIGITS;
        break;
    default:
        return ERuleCheck::Ok;
    }
    if (!IsHexDigits(strKey)) {
        return ERuleCheck::WepKeyNotHex;
    }
    return strKey.size() == nDigits ? ERuleCheck::Ok : ERuleCheck::WepKeyBadLength;
}

} // namespace orvan
