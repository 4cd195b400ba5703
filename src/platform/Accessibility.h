#pragma once

// What assistive technology (a screen reader through AT-SPI, UI Automation) sees of the
// program beyond the widgets' own accessible interfaces.
namespace sp::accessibility {

// An open context menu is one of the application's accessible children while it is shown,
// with its items below it: its accessible parent is the application, whose list of windows
// otherwise leaves popups out. Call before the application object exists (the first
// interface asked for the application is kept); calling it again does nothing.
void install();

} // namespace sp::accessibility
