#include "platform/Sound.h"

#include <windows.h>

#include <mmsystem.h>

namespace sp::sound::detail {

void playOnDesktop(Event event)
{
    // The system alias, asynchronous, and no default sound when the scheme has none.
    const wchar_t* alias = event == Event::Minimize ? L"Minimize" : L"RestoreUp";
    PlaySoundW(alias, nullptr, SND_ALIAS | SND_NODEFAULT | SND_ASYNC);
}

} // namespace sp::sound::detail
