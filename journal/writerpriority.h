#pragma once

namespace qev {

// Puts the calling thread behind the event loop's thread when the processor is busy: the record's
// writes may wait, a bid press may not.
void LowerThisThreadsPriority();

} // namespace qev
