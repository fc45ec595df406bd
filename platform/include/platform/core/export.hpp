#pragma once
// Symbol visibility for the suite's shared libraries. Every library is built
// with hidden visibility; its public functions and the classes that cross a
// library boundary (exceptions, types with vtables) carry its export macro.
// On ELF the same attribute serves building and using a library.

#define SUITE_VISIBLE __attribute__((visibility("default")))

#define ORVANE_API SUITE_VISIBLE
#define ASSAYON_API SUITE_VISIBLE
#define GALLEYSET_API SUITE_VISIBLE
#define BRICKLE_API SUITE_VISIBLE
#define BRICKLE_TEXT_API SUITE_VISIBLE
#define FLAGWISE_API SUITE_VISIBLE
#define COLOUR_API SUITE_VISIBLE
#define PRUNABLE_API SUITE_VISIBLE
#define KEYEDWALK_API SUITE_VISIBLE
#define BRAIDMAP_API SUITE_VISIBLE
#define TALLYLINE_API SUITE_VISIBLE
#define PLEXFILE_API SUITE_VISIBLE
#define RAISELOWER_API SUITE_VISIBLE
