#pragma once

#include <string>

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

// The icons of the game's controls, by name, as glyphs of the theme's icon font (Material Design
// Icons, "Fonts/Icons"). Put gives a control its icon beside its label (UiBuilder::AddIcon); every
// scene and the HUD use it, so an icon is chosen in one place.
class GameIcons {
 public:
  enum class Icon {
    Exit,
    Restart,
    Sound,
    Mute,
    Music,
    MusicOff,
    Settings,
    Store,
    Coins,
    Points,
    Back,
    FocusAim,
    SteadyAim,
    Backspin,
    Toss,
    Lob,
    Aim2D,
    Aim3D,
    Throw,
    Share,
    Trophy,
    SinglePlayer,
    LocalNetwork,
    Online,
    Tutorial,
    Play,
    Video,
    Bag,
    Cart,
    Yes,
    No,
    Gift,
    Map,
    Pause,
    Skip,
  };
  static constexpr Icon kAll[] = {
      Icon::Exit,      Icon::Restart,  Icon::Sound,  Icon::Mute,         Icon::Music,        Icon::MusicOff,
      Icon::Settings,  Icon::Store,    Icon::Coins,  Icon::Points,       Icon::Back,         Icon::FocusAim,
      Icon::SteadyAim, Icon::Backspin, Icon::Toss,   Icon::Lob,          Icon::Aim2D,        Icon::Aim3D,
      Icon::Throw,     Icon::Share,    Icon::Trophy, Icon::SinglePlayer, Icon::LocalNetwork, Icon::Online,
      Icon::Tutorial,  Icon::Play,     Icon::Video,  Icon::Bag,          Icon::Cart,         Icon::Yes,
      Icon::No,        Icon::Gift,     Icon::Map,    Icon::Pause,        Icon::Skip};

  GameIcons() = delete;

  // The icon font's character for the icon.
  static char32_t Codepoint(Icon icon);
  static std::string Utf8(Icon icon);
  // Gives `control` (a button, toggle or card) the icon as its child "Icon".
  static engine::Text& Put(engine::SceneObject& control, Icon icon);
};

}  // namespace bocce
