#pragma once

#include <stdexcept>
#include <string>

namespace rwd {

// A failure of a user's action; what() is the description shown to the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A workbook that cannot be read or written.
class WorkbookError : public Error {
public:
    using Error::Error;
};

// A column that an operation needs is not in the table.
class MissingColumnError : public Error {
public:
    using Error::Error;
};

// Two cells whose kinds have no order between them had to be ordered.
class OrderError : public Error {
public:
    using Error::Error;
};

}  // namespace rwd
