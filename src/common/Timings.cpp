#include "common/Timings.h"

namespace orvan {

const CTimings& DefaultTimings() {
    static const CTimings timings;
    return timings;
}

} // namespace orvan
