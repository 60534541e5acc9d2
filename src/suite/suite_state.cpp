/*
 * Holds the process-wide SuiteState, built on the first call to its accessor.
 */
#include "suite/suite_state.h"

namespace rwd {

SuiteState& suite_state() {
    static SuiteState state;
    return state;
}

}  // namespace rwd
