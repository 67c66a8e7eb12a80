/*
 * Tells which game an image holds from its header bytes and file size. The title is matched
 * together with the letters that follow it, then revision or language narrows the result; a failed
 * test returns early with the version left at its default.
 */
#include "rom/identify.h"

#include <algorithm>
#include <string_view>

#include "rom/layout.h"

namespace gsedit {
namespace {

constexpr std::string_view kGoldTitle = "POKEMON_GLDA";  // title and the game code's first letter
constexpr std::string_view kSilverTitle = "POKEMON_SLVA";
// The length is given because the title holds a zero byte, where the string would otherwise end
// after 10 characters.
constexpr std::string_view kCrystalTitle = std::string_view("PM_CRYSTAL\0BYTE", 15);
constexpr char kEnglish = 'E';
constexpr int kLastCrystalRevision = 1;

bool StartsWith(std::span<const std::uint8_t> header, std::string_view expected) {
  return header.size() >= expected.size() &&
         std::equal(expected.begin(), expected.end(), header.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

Identity IdentifyImage(std::span<const std::uint8_t> header, long long file_size) {
  Identity identity;
  if (header.size() < static_cast<std::size_t>(kHeaderLength)) return identity;
  // The header span starts at the title, so image offsets are shifted down by kTitleOffset.
  identity.language = static_cast<char>(header[kLanguageOffset - kTitleOffset]);
  identity.revision = header[kVersionOffset - kTitleOffset];
  // A file too short still reports its language and revision.
  if (file_size < kGameImageSize) return identity;
  if (StartsWith(header, kCrystalTitle)) {
    if (identity.revision <= kLastCrystalRevision) identity.version = GameVersion::kCrystal;
    return identity;
  }
  if (identity.language != kEnglish) return identity;
  if (StartsWith(header, kGoldTitle)) identity.version = GameVersion::kGold;
  if (StartsWith(header, kSilverTitle)) identity.version = GameVersion::kSilver;
  return identity;
}

}  // namespace gsedit
