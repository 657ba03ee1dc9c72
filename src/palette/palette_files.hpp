#pragma once

#include <string_view>

#include "stageinfo/stage_info.hpp"

namespace stagegen::palette_files {

// The palette generators' files, in the game's data folder (UTF-8 here; the
// host sees them as its own file names).
inline constexpr std::string_view templateStage = "Quilldor-1(生成用).stg4_1010";
inline constexpr std::string_view defaultCharacter = "デフォルト.cha";
inline constexpr std::string_view stageCharacter = "チュートリアルフォレスト.cha";
inline constexpr std::string_view firstPageFlow = "進行_各ワールド1ページ目.flw";
inline constexpr std::string_view nextWorldFlow = "進行_次のワールドへ.flw";
inline constexpr std::string_view nextPageFlow = "進行_次のページへ.flw";
inline constexpr std::string_view previousPageFlow = "進行_前のページへ.flw";
inline constexpr std::string_view stageInfoTable = stageInfoFileName;

constexpr std::string_view resultStage(PaletteVariant variant) {
  return variant == PaletteVariant::Normal ? "Quilldor-1(生成結果).stg4_1010" : "Quilldor_鬼-1(生成結果).stg4_1010";
}

}  // namespace stagegen::palette_files
