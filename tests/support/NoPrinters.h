#pragma once

namespace sp::uitest {

// The print server every window test talks to: none. Set in the environment before main.
extern const char* const kNoPrintServer;

} // namespace sp::uitest
