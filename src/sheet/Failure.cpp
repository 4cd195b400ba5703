#include "sheet/Failure.h"

#include "sheet/Cp932.h"

namespace sp {

std::string errorBoxText(const std::string& message)
{
    if (message.empty())
        return message;
    // Find the start of the last character, stepping over double-byte characters whole.
    std::size_t last = 0;
    for (std::size_t i = 0; i < message.size(); i += charLength(message, i))
        last = i;
    if (static_cast<unsigned char>(message[last]) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

} // namespace sp
