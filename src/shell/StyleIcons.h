#pragma once
// The application style's icons that Qt's widgets take when they are made
// but show only in some cases.

namespace vrx {

// Puts a thin layer over the application style (once; later calls change
// nothing) that hands out the tool bar and menu bar extension buttons' icons
// (the button shows only when a window is too narrow for its menus) as icons
// that ask the style for the real ones when first drawn or measured. Qt reads
// those icons' files when the icon is made, and the first image file read
// sets up its image decoders, plug-ins included: every main window's menu bar
// made that icon at creation. Everything else goes to the style unchanged.
void DeferExtensionButtonIcons();

} // namespace vrx
