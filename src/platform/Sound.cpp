/*
 * Routes each sound event to a process-wide callback while one is set, and otherwise to the
 * platform backend linked into the build.
 */
#include "platform/Sound.h"

#include <utility>

namespace sp::sound {
namespace {

std::function<void(Event)>& sink()
{
    static std::function<void(Event)> s;
    return s;
}

} // namespace

const char* eventName(Event event)
{
    return event == Event::Minimize ? "Minimize" : "RestoreUp";
}

void play(Event event)
{
    if (sink())
        sink()(event);
    else
        detail::playOnDesktop(event);
}

void setSink(std::function<void(Event)> s)
{
    sink() = std::move(s);
}

} // namespace sp::sound
