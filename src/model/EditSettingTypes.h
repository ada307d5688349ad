#pragma once

// The plain values that travel in the edit panels' signals and are stored in a photo's record.

// The photos an edit applies to: 0 the current photo, 1 the photos of the edit set whose size equals the
// current photo's, 2 every photo of the edit set, 4 the photo views selected in the edit page (rotate panel
// only). 3 is never sent.
using ISettings = int;

// The resize preset: 0 custom, 1 e-mail, 2 MySpace, 3 Facebook, 4 Twitter, 5 Flickr, 6 eBay (1 to 6 all
// 320 x 240), 8 frame (640 x 480), 9 percent. 7 does not occur.
using PublishingMode = int;

// The output resolution: 0 the photo's own, 1 72 dpi, 2 200 dpi, 3 600 dpi, 4 300 dpi.
using Dpi = int;

// The largest width or height the resize panel's boxes take, and so the largest resize size a record may
// hold (0 there: the photo's own side). What the renderer can make is CPixelLimit's to say.
constexpr int LargestResizeSide = 999999999;
