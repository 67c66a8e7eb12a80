#include "editors/picture_view.h"

#include <array>
#include <string>
#include <vector>

#include "console/pc_colours.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/pokemon_palettes.h"
#include "rom/tables/pokemon_pictures.h"
#include "text/name_display.h"

namespace gsedit {
namespace {

// Canvas places (pixels): the normal colours twice the size on the left, the
// shiny ones as they are on the right; each picture in the box of the
// largest (7 x 7 tiles) or of a back (6 x 6), at the box's bottom, centred.
constexpr int kBox = 56;
constexpr int kBackBox = 48;
struct Slot {
  int x, y, scale;
  PictureSide side;
  bool shiny;
};
constexpr std::array<Slot, 4> kSlots{{
    {8, 16, 2, PictureSide::kFront, false},
    {128, 40, 2, PictureSide::kBack, false},
    {240, 16, 1, PictureSide::kFront, true},
    {244, 88, 1, PictureSide::kBack, true},
}};

// Pixel value 0 (white) and 3 (black) are the same in every palette; 1 and
// 2 take attributes of their own, each with the palette's colour as its true
// colour and the nearest of the 16 colours as its palette colour.
constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr std::array<int, 2> kNormalAttributes{1, 2};
constexpr std::array<int, 2> kShinyAttributes{3, 4};
constexpr int kTitleColour = 15;
constexpr int kErrorColour = 12;
constexpr int kHelpColour = 9;
constexpr int kNoPicture = 8;  // the box of a picture that could not be read

// The nearest of the 16 colours (squared distance; the first of equals).
int NearestPcColour(Rgb8 c) {
  int best = 0, best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const int dr = c.r - kPcColours[i].r, dg = c.g - kPcColours[i].g, db = c.b - kPcColours[i].b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

class View {
 public:
  View(Session& session, int species)
      : session_(session), console_(session.console), species_(species) {}
  int Run();

 private:
  void Draw();
  void DrawPicture(const Slot& slot, const Picture& picture, std::vector<std::string>& errors);
  std::string Name() const;
  int Letters() const { return species_ == kUnownSpecies ? kUnownLetterCount : 1; }

  Session& session_;
  Console& console_;
  int species_;
  int letter_ = 1;
};

int View::Run() {
  console_.EnterCanvasMode(0, 0);
  Draw();
  for (;;) {
    const std::string key = console_.PollKey();
    if (key.empty()) continue;
    if (key == keys::kEsc) break;
    if (key == keys::kLeft || key == keys::kRight) {
      species_ += key == keys::kRight ? 1 : -1;
      if (species_ < 1) species_ = kPokemonCount;
      if (species_ > kPokemonCount) species_ = 1;
      letter_ = 1;
    } else if ((key == keys::kUp || key == keys::kDown) && Letters() > 1) {
      letter_ += key == keys::kDown ? 1 : -1;
      if (letter_ < 1) letter_ = Letters();
      if (letter_ > Letters()) letter_ = 1;
    } else {
      continue;
    }
    Draw();
  }
  console_.EnterTextMode();
  return species_;
}

std::string View::Name() const {
  std::string name;
  for (const std::uint8_t b : ReadPokemonName(session_.rom, session_.layout, species_)) {
    if (b == 0x50) break;
    name += NameDisplayForm(b);
  }
  return name;
}

void View::Draw() {
  const RomFile& rom = session_.rom;
  const RomLayout& layout = session_.layout;
  console_.ClearScreen();
  const PicturePalette normal = ReadPokemonPalette(rom, layout, species_, false);
  const PicturePalette shiny = ReadPokemonPalette(rom, layout, species_, true);
  // The palette's own colours where the terminal shows them, else the
  // nearest of the 16.
  const auto rgb = [](Rgb8 c) { return c.r << 16 | c.g << 8 | c.b; };
  for (int i = 0; i < 2; ++i) {
    console_.RemapColor(kNormalAttributes[i], NearestPcColour(normal[i + 1]));
    console_.RemapColor(kShinyAttributes[i], NearestPcColour(shiny[i + 1]));
    console_.SetTrueColor(kNormalAttributes[i], rgb(normal[i + 1]));
    console_.SetTrueColor(kShinyAttributes[i], rgb(shiny[i + 1]));
  }
  std::vector<std::string> errors;
  const Picture front = ReadFrontPicture(rom, layout, session_.version, species_, letter_);
  const Picture back = ReadBackPicture(rom, layout, session_.version, species_, letter_);
  for (const Slot& slot : kSlots)
    DrawPicture(slot, slot.side == PictureSide::kFront ? front : back, errors);

  console_.SetColor(kTitleColour);
  console_.MoveCursor(1, 1);
  std::string number = std::to_string(species_);
  number.insert(0, 3 - number.size(), '0');
  console_.PrintText("No." + number + " ");
  console_.PrintGlyphs(Name());
  if (Letters() > 1) console_.PrintText(std::string(" ") + static_cast<char>('A' + letter_ - 1));
  console_.MoveCursor(19, 9);
  console_.PrintText("Normal");
  console_.MoveCursor(19, 31);
  console_.PrintText("Shiny");
  console_.SetColor(kErrorColour);
  for (std::size_t i = 0; i < errors.size() && i < 2; ++i) {
    console_.MoveCursor(20 + static_cast<int>(i), 1);
    console_.PrintText(errors[i].substr(0, kCanvasTextCols));
  }
  console_.SetColor(kHelpColour);
  console_.MoveCursor(22, 1);
  console_.PrintText("Left/Right: another Pokemon");
  if (Letters() > 1) {
    console_.MoveCursor(23, 1);
    console_.PrintText("Up/Down: another letter");
  }
  console_.MoveCursor(24, 1);
  console_.PrintText("Press escape to return");  // no line end: the canvas must not scroll
}

void View::DrawPicture(const Slot& slot, const Picture& picture, std::vector<std::string>& errors) {
  const int box = (slot.side == PictureSide::kFront ? kBox : kBackBox) * slot.scale;
  if (!picture.ok()) {
    console_.DrawBox(slot.x, slot.y, slot.x + box - 1, slot.y + box - 1, kNoPicture);
    const std::string what = slot.side == PictureSide::kFront ? "front: " : "back: ";
    if (!slot.shiny) errors.push_back(what + picture.error);
    return;
  }
  const std::array<int, 2>& colours = slot.shiny ? kShinyAttributes : kNormalAttributes;
  const std::array<int, 4> attribute{kWhite, colours[0], colours[1], kBlack};
  const int size = picture.side() * slot.scale;
  BlockImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size))};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      image.pixels[static_cast<std::size_t>(y * size + x)] =
          static_cast<std::uint8_t>(attribute[picture.At(x / slot.scale, y / slot.scale)]);
    }
  }
  // The box white, the picture at its bottom, centred.
  BlockImage blank{box, box,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(box * box), kWhite)};
  console_.DrawBlock(slot.x, slot.y, blank);
  console_.DrawBlock(slot.x + (box - size) / 2, slot.y + box - size, image);
}

}  // namespace

int PictureView(Session& session, int species) {
  if (species < 1 || species > kPokemonCount) species = 1;
  return View(session, species).Run();
}

}  // namespace gsedit
