// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a global function: it must be used outside any namespace.
static void InitOrvanapResources() {
    Q_INIT_RESOURCE(orvanap);
}

namespace orvan {

void InitResources() {
    // The resources live in a static library, whose initializer the linker would drop.
    static const bool bDone = [] {
        InitOrvanapResources();
        return true;
    }();
    (void)bDone;
}

} // namespace orvan
