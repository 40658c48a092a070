// Interface drawing: filling and blitting a full frame, drawing glyphs, cached image lookups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scene/mission_fixture.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/ui.h"
#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/resource_root.h"
#include "bench/view_size.h"

namespace {


// A pixel buffer and a canvas drawing into it. The canvas keeps a raw pointer to the bytes, so the
// buffer must not be resized, and a copied Frame would still draw into the buffer of the first.
struct Frame {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 40);
  game::Canvas canvas;
  Frame() {
    canvas.pixels = bytes.data();
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.SetClip(0, 0, kWidth, kHeight);
  }
};

void BM_FillFrame(benchmark::State& state) {
  Frame f;
  // 255 fills with an opaque colour; 128 makes the fill mix with what the frame already holds.
  const uint8_t alpha = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    f.canvas.Fill(0, 0, kWidth, kHeight, 0x336699, alpha);
    benchmark::DoNotOptimize(f.bytes.data());
  }
  // Counts pixels, so the reported rate is pixels per second and not frames.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillFrame)->Arg(255)->Arg(128);

void BM_BlitFrame(benchmark::State& state) {
  Frame f;
  game::Art art;
  art.width = kWidth;
  art.height = kHeight;
  art.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  // A mix of opaque, translucent and transparent pixels, as interface panels have.
  for (size_t i = 0; i < art.rgba.size(); i += 4) {
    art.rgba[i] = static_cast<uint8_t>(i);
    art.rgba[i + 1] = static_cast<uint8_t>(i >> 8);
    art.rgba[i + 2] = 90;
    // Goes by pixel number, i / 4: pixel 0 is opaque, pixel 1 has alpha 128, pixel 2 is
    // transparent, and pixel 3 is opaque again. Neighbours always differ, so no run of equal alpha
    // is longer than one pixel within a row.
    art.rgba[i + 3] = (i / 4) % 3 == 0 ? 255 : (i / 4) % 3 == 1 ? 128 : 0;
  }
  // The art is filled by hand instead of being loaded, so it has to be marked valid here.
  art.valid = true;
  // Argument 0 times the plain blit, 1 the tinted one, on the same art.
  const bool tinted = state.range(0) != 0;
  for (auto _ : state) {
    if (tinted)
      f.canvas.BlitTinted(art, 0, 0, 0.5f, 1.0f, 1.5f);
    else
      f.canvas.Blit(art, 0, 0);
    benchmark::DoNotOptimize(f.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BlitFrame)->Arg(0)->Arg(1);

void BM_DrawGlyphs(benchmark::State& state) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "font.png", fixture::FontStrip(fixture::PrintableWidths(), 12));
  game::Font font;
  std::string error;
  if (!font.Load(dir / "font.png", 0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // 2,000 glyphs: 40 lines of 50 characters.
  std::string line;
  // Runs from A to Z and then from A to X, 50 characters in all.
  for (int i = 0; i < 50; ++i) line += static_cast<char>('A' + i % 26);
  Frame f;
  for (auto _ : state) {
    // Lines are 14 pixels apart, so the last one starts at y 546.
    for (int row = 0; row < 40; ++row) font.Draw(f.canvas, 4, row * 14, line, 0xC4C4C4);
    benchmark::DoNotOptimize(f.bytes.data());
  }
  // The 2000 is 40 rows times 50 characters and must follow if either loop changes.
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_DrawGlyphs);

void BM_CachedImageLookup(benchmark::State& state) {
  fixture::TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {
    names.push_back("gui/icons/icon_" + std::to_string(i) + ".zar");
    fixture::WriteFile(dir / names.back(), fixture::ZarSolid(8, 8, 0x808080));
  }
  game::ResourceRoot root(dir.path);
  // Asks for each image once before timing starts, so that the loop measures lookups and not the
  // reading and decoding of files.
  for (const std::string& name : names) root.Image(name);
  size_t i = 0;
  for (auto _ : state) {
    // The address of the returned reference is enough to keep the call from being optimized away,
    // and no pixels are copied.
    benchmark::DoNotOptimize(&root.Image(names[i]));
    // Walks all 200 names in turn and wraps from 199 to 0, so the same name is never asked for
    // twice running.
    i = (i + 1) % names.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedImageLookup);

// One interface frame over a rendered mission: the game bar with two squad tabs and the focus
// member's block, the game menu open and the cursor; microseconds per frame. The scene is
// rendered once: only the interface's drawing is timed.
void BM_InterfaceFrame(benchmark::State& state) {
  // A second actor joins the sample mission so that the squad has another member to show.
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, fixture::EshBuilder().String("Tag Name", "mate"));
  auto mission = game::LoadMission(m);
  if (!mission->ok) {
    state.SkipWithError(mission->error.c_str());
    return;
  }
  fixture::TempDir gui;
  fixture::WriteGuiTree(gui.path);
  fixture::WriteInterfaceArt(gui.path);
  game::Ui ui;
  std::string error;
  if (!ui.Init(gui.path, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The mission owns the scene, so it must stay alive as long as this reference is used.
  game::Scene& scene = *mission->scene;
  Frame f;
  // Fills the frame once as a backdrop. Each timed draw then goes over the result of the one
  // before, so translucent parts blend with earlier interface pixels.
  scene.Render(0, 0, kWidth, kHeight, f.bytes.data(), nullptr);
  // The interface is brought into its full state before the loop: selection first, then the menu,
  // the mouse position and ten message lines. None of this setup is timed.
  ui.Action(&scene, "selectAll");
  ui.Action(&scene, "menu");
  ui.MouseMove(500, 300);
  for (int i = 0; i < 10; ++i) ui.PushMessage("message line " + std::to_string(i));
  for (auto _ : state) {
    ui.Draw(&scene, f.bytes.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(f.bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
