#include "services/GameIcons.h"

#include "engine/ui/UiBuilder.h"

namespace bocce {

// Code points of the icon font's glyphs (its own table of names), chosen for what each control does.
char32_t GameIcons::Codepoint(Icon icon) {
  switch (icon) {
    case Icon::Exit:
      return 0xF206;  // exit-to-app
    case Icon::Restart:
      return 0xF459;  // replay
    case Icon::Sound:
      return 0xF57E;  // volume-high
    case Icon::Mute:
      return 0xF581;  // volume-off
    case Icon::Music:
      return 0xF387;  // music-note
    case Icon::MusicOff:
      return 0xF38A;  // music-note-off
    case Icon::Settings:
      return 0xF493;  // settings
    case Icon::Store:
      return 0xF4DC;  // store
    case Icon::Coins:
      return 0xF178;  // coin
    case Icon::Points:
      return 0xF4CE;  // star
    case Icon::Back:
      return 0xF04D;  // arrow-left
    case Icon::FocusAim:
      return 0xF208;  // eye
    case Icon::SteadyAim:
      return 0xF1A4;  // crosshairs-gps
    case Icon::Backspin:
      return 0xF465;  // rotate-left
    case Icon::Toss:
      return 0xF0D3;  // bowling
    case Icon::Lob:
      return 0xF559;  // vector-curve
    case Icon::Aim2D:
      return 0xF2C1;  // grid
    case Icon::Aim3D:
      return 0xF1A7;  // cube-outline
    case Icon::Throw:
      return 0xF48A;  // send
    case Icon::Share:
      return 0xF497;  // share-variant
    case Icon::Trophy:
      return 0xF538;  // trophy
    case Icon::SinglePlayer:
      return 0xF004;  // account
    case Icon::LocalNetwork:
      return 0xF317;  // lan
    case Icon::Online:
      return 0xF1E7;  // earth
    case Icon::Tutorial:
      return 0xF474;  // school
    case Icon::Play:
      return 0xF40A;  // play
    case Icon::Video:
      return 0xF567;  // video
    case Icon::Bag:
      return 0xF076;  // basket
    case Icon::Cart:
      return 0xF110;  // cart
    case Icon::Yes:
      return 0xF12C;  // check
    case Icon::No:
      return 0xF156;  // close
    case Icon::Gift:
      return 0xF2A1;  // gift
    case Icon::Map:
      return 0xF34D;  // map
    case Icon::Pause:
      return 0xF3E4;  // pause
    case Icon::Skip:
      return 0xF4AD;  // skip-next
  }
  return 0xF2D7;  // help-circle
}

std::string GameIcons::Utf8(Icon icon) {
  // Every icon is in the private-use plane 0 area: three UTF-8 bytes.
  const char32_t c = Codepoint(icon);
  std::string out;
  out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

engine::Text& GameIcons::Put(engine::SceneObject& control, Icon icon) {
  return engine::UiBuilder::AddIcon(control, Utf8(icon));
}

}  // namespace bocce
