#pragma once
// Work spread over the machine's cores: helper threads take what the cores have left, giving way
// to the program's other threads (the page's above all, which draws its frames meanwhile).
#include <cstddef>
#include <functional>

namespace velk {

// Runs `part(i)` once for every i below `parts`, on this thread and on up to one helper thread a
// core beside it, in no set order; returns when all are done. `part` must not throw. A helper that
// cannot be started is no fault: this thread does its share.
void run_on_cores(size_t parts, const std::function<void(size_t)>& part);

}  // namespace velk
