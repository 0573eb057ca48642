#pragma once

namespace platform {

// Reads the desktop's font configuration, once per process, before the first text is measured.
// The configuration is the one the font library would read by itself, without the catalogue of
// the optional configurations it ships and does not use, whose parsing costs the start about
// two milliseconds. Where the configuration cannot be read, nothing is set and the font library
// sets itself up on first use as before.
void loadFontConfiguration();

} // namespace platform
