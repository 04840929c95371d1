#include "common/FrontEnd.h"

namespace orvan {

int DefaultAnswer(unsigned nStyle) {
    switch (nStyle & MB_BUTTON_MASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int CSilentFrontEnd::MessageBox(const std::string&, const std::string&, unsigned nStyle) {
    return DefaultAnswer(nStyle);
}

} // namespace orvan
