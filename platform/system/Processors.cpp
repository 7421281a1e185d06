/*
 * Counts the processors the scheduler lets this process use, falling back to the hardware count,
 * and never less than one.
 */
#include "Processors.h"

#include <algorithm>
#include <sched.h>
#include <thread>

unsigned UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}
