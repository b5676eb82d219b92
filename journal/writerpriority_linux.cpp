#include "journal/writerpriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qev {

void LowerThisThreadsPriority() {
    // On Linux a thread's nice value is its own; failing to set it changes nothing else.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

} // namespace qev
