#pragma once

#include <stdexcept>

namespace rwd::xlsx {

// A defect inside one workbook: what() is the detail that read_workbook puts in
// brackets after "<file> non è un file .xlsx leggibile".
class PartError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace rwd::xlsx
