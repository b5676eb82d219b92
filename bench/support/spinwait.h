#pragma once

#include <functional>

namespace qev {

// A benchmark's wait for the work it times: handles events without sleeping until done() holds,
// for at most limitMs of real time. False when the limit passed; the caller skips with its reason
// instead of spinning for ever.
bool SpinWait(const std::function<bool()>& done, int limitMs = 10000);

} // namespace qev
