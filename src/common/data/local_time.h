#pragma once

#include "common/data/datetime.h"

namespace rwd {

// The machine's local date and time, to the second.
DateTime local_now();

}  // namespace rwd
