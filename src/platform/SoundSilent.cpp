#include "platform/Sound.h"

namespace sp::sound::detail {

// A desktop without a sound layer: the events are silent.
void playOnDesktop(Event) {}

} // namespace sp::sound::detail
