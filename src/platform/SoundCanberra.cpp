#include "platform/Sound.h"

#include <canberra.h>

namespace sp::sound::detail {
namespace {

// The freedesktop sound theme's names of the two events.
const char* themeId(Event event)
{
    return event == Event::Minimize ? "window-minimized" : "window-unminimized";
}

ca_context* context()
{
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "strikepad", CA_PROP_APPLICATION_ID, "strikepad",
                                nullptr);
        return c;
    }();
    return ctx;
}

} // namespace

void playOnDesktop(Event event)
{
    // ca_context_play returns at once; a theme without the event, or no sound server, plays nothing.
    if (ca_context* ctx = context())
        ca_context_play(ctx, 0, CA_PROP_EVENT_ID, themeId(event), CA_PROP_EVENT_DESCRIPTION, eventName(event),
                        nullptr);
}

} // namespace sp::sound::detail
