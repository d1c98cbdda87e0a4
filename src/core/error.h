#pragma once
// The one exception type of the core. Its message is meant for the user:
// it says what went wrong and names the file or value concerned.
#include <stdexcept>
#include <string>

namespace lixora {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lixora
