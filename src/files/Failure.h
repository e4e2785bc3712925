#pragma once

#include <stdexcept>
#include <string>

namespace fig {

// A failure of the platform's file, bitmap or sound services. Its message is meant for the
// user: it names the file and says what went wrong.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace fig
