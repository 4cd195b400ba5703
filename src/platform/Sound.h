#pragma once

#include <functional>

// The desktop's sound events. Each platform's backend is one source file chosen by the build
// (Sound.cmake): the desktop sound theme through libcanberra on Linux, the system sound
// aliases on Windows, silence elsewhere.
namespace sp::sound {

enum class Event { Minimize, RestoreUp };

// The system's name of an event: "Minimize", "RestoreUp".
const char* eventName(Event event);

// Plays the event's sound asynchronously: the call returns at once, and nothing plays
// (no default beep) when the desktop has no sound for it.
void play(Event event);

// Tests: while a sink is set, events go to it instead of the desktop. nullptr restores.
void setSink(std::function<void(Event)> sink);

namespace detail {
// The platform backend.
void playOnDesktop(Event event);
} // namespace detail

} // namespace sp::sound
