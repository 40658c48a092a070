// The mission-state views: the minimap alone at each zoom, and a whole interface frame with the
// wristdeck open over speech texts, a world text, the objective popup and a tooltip.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scene/mission_fixture.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/canvas.h"
#include "ui/ui.h"
#include "bench/view_size.h"

namespace {


// Times the drawing of the mission interface into a memory buffer of four bytes per pixel, with
// the set-up kept out of the timed loops. Both benchmarks build a Deck and call Start first: it
// loads a sample mission, starts the interface on a temporary folder, renders the scene once and
// then issues the select-all action. If Start fails, its error becomes the skip message. The loops
// then redraw over the same frame without rendering the scene again.
struct Deck {
  // Members are destroyed in reverse order, so ui goes before the folder it was started on and the
  // mission it was handed.
  std::unique_ptr<game::LoadedMission> mission;
  fixture::TempDir gui;
  game::Ui ui;
  std::vector<uint8_t> frame = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 40);
  std::string error;

  bool Start() {
    fixture::MissionBuilder m = fixture::SampleMission();
    m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, fixture::EshBuilder().String("Tag Name", "mate"));
    mission = game::LoadMission(m);
    if (!mission->ok) {
      error = mission->error;
      return false;
    }
    fixture::WriteGuiTree(gui.path);
    fixture::WriteInterfaceArt(gui.path);
    if (!ui.Init(gui.path, &error)) return false;
    mission->scene->Render(0, 0, kWidth, kHeight, frame.data(), nullptr);
    ui.Action(mission->scene.get(), "selectAll");
    return true;
  }
};

void BM_Minimap(benchmark::State& state) {
  Deck d;
  if (!d.Start()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  game::Canvas canvas;
  canvas.pixels = d.frame.data();
  canvas.width = kWidth;
  canvas.height = kHeight;
  canvas.SetClip(0, 0, kWidth, kHeight);
  d.ui.minimapZoom = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The left edge centres an 800-pixel-wide bar: a view 1024 wide would give (1024 - 800) / 2 =
    // 112.
    d.ui.DrawMinimap(d.mission->scene.get(), canvas, (kWidth - 800) / 2, kHeight - 128);
    benchmark::DoNotOptimize(d.frame.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Minimap)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DeckFrame(benchmark::State& state) {
  Deck d;
  if (!d.Start()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  game::Scene& scene = *d.mission->scene;
  game::MissionScript& script = scene.script;
  for (int i = 0; i < 4; ++i) script.objectives.push_back({"objective number " + std::to_string(i), i % 2 == 0});
  // Each text names its entity by index, so the second bound keeps the indices valid when the
  // scene has fewer than three.
  for (int i = 0; i < 3 && i < static_cast<int>(scene.entities.size()); ++i)
    script.floatingTexts.push_back({i, "a line of speech over a unit", INT64_MAX});
  script.worldText = "a world text whose body runs over a few lines of the box once it is wrapped";
  script.worldTextUntil = INT64_MAX;
  d.ui.popupUntil = INT64_MAX;
  for (int i = 0; i < 10; ++i) d.ui.PushMessage("message line " + std::to_string(i));
  d.ui.Action(&scene, "wristdeck");
  d.ui.MouseMove((kWidth - 800) / 2 + 750, kHeight - 121 + 5);  // over a bar button: a tooltip
  for (auto _ : state) {
    // The frame is not cleared between passes, so each draw lands on the pixels of the one before.
    d.ui.Draw(&scene, d.frame.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(d.frame.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeckFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
