#pragma once

#include <stdexcept>
#include <string>

// A browser's bookmarks or a bookmark file that could not be read or written; what() is a
// Japanese message for the user.
class CExternalError : public std::runtime_error {
public:
    explicit CExternalError(const std::string& message) : std::runtime_error(message) {}
};
