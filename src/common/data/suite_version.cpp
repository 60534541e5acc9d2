#include "common/data/suite_version.h"

namespace rwd {

std::string_view suite_version() {
    return RWD_SUITE_VERSION;
}

}  // namespace rwd
