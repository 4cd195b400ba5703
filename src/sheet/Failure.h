#pragma once

#include <exception>
#include <string>

namespace sp {

// A command failure: ends the running command; the command dispatch shows the error box.
// The message is code page 932 bytes, like every text of the program.
class Failure : public std::exception {
public:
    explicit Failure(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// The error box text: the message with a period added when its last character sorts after
// "." in the code page (its first byte compared, so every double-byte character does).
std::string errorBoxText(const std::string& message);

} // namespace sp
