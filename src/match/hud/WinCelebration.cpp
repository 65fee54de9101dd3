/*
 * Answers a round report with confetti when the local player won it, and stays still for a lost or
 * undecided round. The subscription made in Start feeds RoundScored until OnDestroy drops it.
 * Positions are fractions of the drawer's own rectangle, so the bursts follow its size.
 */
#include "match/hud/WinCelebration.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBurst.h"
#include "match/Referee.h"
#include "services/GameTheme.h"

namespace bocce {

void WinCelebration::Start() {
  reports_ = engine::ScopedConnection<const Player::RoundReport&>(Player::Events().roundScored, this,
                                                                  &WinCelebration::RoundScored);
}

void WinCelebration::OnDestroy() {
  reports_.Reset();
}

void WinCelebration::RoundScored(const Player::RoundReport& report) {
  engine::UiBurst* drawer = burst.Get();
  if (!drawer || report.winner == BallOwner::None || !Player::IsMe(report.winner))
    return;
  const engine::RectTransform* area = drawer->GetRectTransform();
  if (!area)
    return;
  const engine::Rect r = area->LocalRect();
  const engine::UiTheme& theme = GameTheme::Get();
  engine::UiBurst::Shot shot;
  shot.palette = {theme.accent.fill, theme.primary.fill, theme.surface.fill, GameTheme::kOlive};
  // The winner's own total decides between the two sizes; the other side's score plays no part.
  const int total = report.winner == BallOwner::Server ? report.totalServer : report.totalClient;
  if (total >= Referee::WinScore) {
    // The match: two fountains from the lower corners and one from the middle.
    shot.count = kMatchPieces / 3;
    shot.speed = 900.0f;
    shot.size = 18.0f;
    shot.seconds = 2.2f;
    // Integer division gives each fountain 53 of the 160 pieces, 159 in all.
    for (const float x : {0.1f, 0.5f, 0.9f}) {
      shot.from = {r.x + r.width * x, r.y + r.height * 0.15f};
      drawer->Emit(shot);
    }
  } else {
    shot.count = kRoundPieces;
    shot.speed = 620.0f;
    shot.size = 14.0f;
    shot.seconds = 1.4f;
    shot.from = {r.x + r.width * 0.5f, r.y + r.height * 0.55f};
    drawer->Emit(shot);
  }
}

}  // namespace bocce
