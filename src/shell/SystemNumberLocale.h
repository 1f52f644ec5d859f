#pragma once

namespace vrx {

// Sets the NumberLocale (Format.h) from the user's regional settings
// (QLocale::system()); the program calls it once at start.
void UseSystemNumberLocale();

} // namespace vrx
