// The ladder: headless matches between the computer's levels, and between a person-like player
// and each level, with the win rates as a table.
//
//   bocce_ladder [--matches N] [--seed S] [--jobs J]
//
// Row A, column B: the share of N matches that side A (the host's side, which throws the first
// little ball) won against the computer at level B. Rows Easy to Flawless are the computer at
// that level playing the host's side exactly as it plays its own (Autoplay::Style::Computer);
// the row Person is the person-like player of Autoplay::Style::Person (its model is stated
// there). Match i of a cell uses seed S + i and map i % 5, so every cell sees the same seeds and
// maps. Below the table, each level against the one below it, over both seatings (2N matches).
// Rows run in J processes at once.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/match/MatchSession.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "match/Autoplay.h"
#include "services/GameManager.h"

namespace {

using bocce::Autoplay;
using bocce::BallOwner;
using bocce::GameManager;
using bocce::MatchSession;

constexpr std::array<const char*, 4> kLevels{"Easy", "Medium", "Hard", "Flawless"};
constexpr int kRows = 5;  // the four levels, then the person

struct Cell {
  int won = 0;
  int played = 0;
};

Cell PlayCell(int row, int column, int matches, std::uint64_t seed) {
  Cell cell;
  for (int i = 0; i < matches; ++i) {
    MatchSession::Options o;
    o.difficulty = kLevels[static_cast<std::size_t>(column)];
    o.seed = seed + static_cast<std::uint64_t>(i);
    o.map = i % 5;
    o.beforeStart = [row](engine::Runtime&) {
      if (row < 4) {
        Autoplay::SetStyle(Autoplay::Style::Computer, static_cast<GameManager::Difficulty>(row));
      } else {
        Autoplay::SetStyle(Autoplay::Style::Person);
        bocce::Settings::Data().Aim3DEnabled = true;
      }
    };
    MatchSession match(o);
    if (!match.PlayToTheEnd()) {
      std::fprintf(stderr, "row %d column %d seed %llu: no winner\n", row, column,
                   static_cast<unsigned long long>(o.seed));
      continue;
    }
    ++cell.played;
    if (match.Rounds().back().winner == BallOwner::Server)
      ++cell.won;
  }
  Autoplay::SetStyle(Autoplay::Style::Default);
  return cell;
}

std::string RowName(int row) {
  return row < 4 ? kLevels[static_cast<std::size_t>(row)] : "Person";
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 100;
  std::uint64_t seed = 5000;
  int jobs = 4;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (flag == "--matches" && value > 0) {
      matches = static_cast<int>(value);
    } else if (flag == "--seed" && value >= 0) {
      seed = static_cast<std::uint64_t>(value);
    } else if (flag == "--jobs" && value > 0) {
      jobs = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "usage: bocce_ladder [--matches N] [--seed S] [--jobs J]\n");
      return 2;
    }
  }
  engine::Log::SetLevel(engine::LogLevel::Error);

  // One process per row, at most `jobs` at a time; each writes its row's cells to a pipe.
  std::array<std::array<Cell, 4>, kRows> table{};
  int next = 0;
  int running = 0;
  std::vector<std::pair<pid_t, std::pair<int, int>>> children;  // pid, (row, read end)
  auto collect = [&](pid_t pid) {
    for (auto it = children.begin(); it != children.end(); ++it) {
      if (it->first != pid)
        continue;
      const int row = it->second.first;
      const int fd = it->second.second;
      std::array<Cell, 4> cells{};
      std::size_t got = 0;
      auto* bytes = reinterpret_cast<char*>(cells.data());
      while (got < sizeof cells) {
        const ssize_t n = read(fd, bytes + got, sizeof cells - got);
        if (n <= 0)
          break;
        got += static_cast<std::size_t>(n);
      }
      close(fd);
      table[static_cast<std::size_t>(row)] = cells;
      children.erase(it);
      --running;
      return;
    }
  };
  while (next < kRows || running > 0) {
    if (next < kRows && running < jobs) {
      int fds[2];
      if (pipe(fds) != 0)
        return 1;
      const int row = next++;
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        std::array<Cell, 4> cells{};
        for (int column = 0; column < 4; ++column)
          cells[static_cast<std::size_t>(column)] = PlayCell(row, column, matches, seed);
        const ssize_t written = write(fds[1], cells.data(), sizeof cells);
        _exit(written == static_cast<ssize_t>(sizeof cells) ? 0 : 1);
      }
      close(fds[1]);
      children.push_back({pid, {row, fds[0]}});
      ++running;
      continue;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done > 0)
      collect(done);
  }

  auto rate = [](const Cell& c) { return c.played ? 100.0 * c.won / c.played : 0.0; };
  std::printf("Host's side (row) wins against the computer (column), %% of %d matches each:\n\n", matches);
  std::printf("%-10s", "");
  for (const char* level : kLevels)
    std::printf("%10s", level);
  std::printf("\n");
  for (int row = 0; row < kRows; ++row) {
    std::printf("%-10s", RowName(row).c_str());
    for (int column = 0; column < 4; ++column)
      std::printf("%9.0f%%", rate(table[row][column]));
    std::printf("\n");
  }
  std::printf("\nEach level against the one below it, both seatings (%d matches):\n", 2 * matches);
  for (int upper = 1; upper < 4; ++upper) {
    const Cell& asHost = table[static_cast<std::size_t>(upper)][static_cast<std::size_t>(upper - 1)];
    const Cell& asGuest = table[static_cast<std::size_t>(upper - 1)][static_cast<std::size_t>(upper)];
    const int won = asHost.won + (asGuest.played - asGuest.won);
    const int played = asHost.played + asGuest.played;
    std::printf("  %-8s beats %-8s in %5.1f%%\n", kLevels[static_cast<std::size_t>(upper)],
                kLevels[static_cast<std::size_t>(upper - 1)], played ? 100.0 * won / played : 0.0);
  }
  return 0;
}
