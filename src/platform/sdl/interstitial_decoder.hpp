// The house interstitial's picture file read into pixels (the image table's
// pictures are read by picture_file.hpp).
#pragma once

#include "platform/house_ads/house_ad_service.hpp"

namespace keno::sdl {

// Reads an image file (PNG and the other formats of SDL_image) into RGBA
// pixels, a palette picture into its indices and colours. Touches no
// renderer, so it may run on any thread.
house_ads::InterstitialDecoder interstitial_file_decoder();

}  // namespace keno::sdl
