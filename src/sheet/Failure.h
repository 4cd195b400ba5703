#pragma once

#include <exception>
#include <string>

namespace sp {

// A command failure: ends the running command; the command dispatch shows the error box.
// The message is code page 932 bytes, like every text of the program.
class Failure : public std::exception {
  public:
    explicit Failure(std::string message) : m_message(std::move(message)) {}
    // A failure that names a character code page 932 cannot hold: message is its code page
    // 932 form without the character, shownUtf8 the text the error box shows, in UTF-8.
    Failure(std::string message, std::string shownUtf8)
        : m_message(std::move(message)), m_shownUtf8(std::move(shownUtf8))
    {
    }
    const std::string& message() const noexcept { return m_message; }
    // Empty unless the error box shows another text than message.
    const std::string& shownUtf8() const noexcept { return m_shownUtf8; }
    const char* what() const noexcept override { return m_message.c_str(); }

  private:
    std::string m_message;
    std::string m_shownUtf8;
};

// The error box text: the message with a period added when its last character sorts after
// "." in the code page (its first byte compared, so every double-byte character does).
std::string errorBoxText(const std::string& message);

} // namespace sp
