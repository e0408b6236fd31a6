// The board's picture: a portrait playfield 224 pixels wide and 288 high, and
// under it the band of 8 rows where the frame-rate digits are drawn. Whatever
// draws, shows, hands out or saves the picture takes its sizes from here.
#pragma once

namespace platform {

constexpr int kPictureWidth = 224;
constexpr int kPlayfieldHeight = 288;
constexpr int kFrameRateLineRows = 8;
constexpr int kPictureHeight = kPlayfieldHeight + kFrameRateLineRows;  // 296: playfield and frame-rate line

}  // namespace platform
