#pragma once
// How many processors this process may run on: the ones its affinity allows (taskset, a
// container's CPU set), which may be fewer than the machine has.

unsigned UsableCores();
