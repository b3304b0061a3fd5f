/*
 * Supplies the spin lock's wait: one nanosleep of one millisecond per failed attempt.
 */
#include "foundation/strings/spin_lock.h"

#include <time.h>

void Pause_One_Millisecond() {
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}
