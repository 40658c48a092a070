// Running frame programs: one animation step of an entity, and the animation trace.
#include <cstdio>

#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr int kMaxPasses = 64;

// Frame-program command words.
constexpr int16_t kPause = -2;
constexpr int16_t kSetDelay = -3;
constexpr int16_t kRestart = -4;
constexpr int16_t kJump = -5;
constexpr int16_t kFootstep = -40;
constexpr int16_t kFootstepOther = -41;
constexpr int16_t kFire = -42;
constexpr int16_t kFireWithArgs = -43;
constexpr int16_t kBodySound = -44;

bool InProgram(int64_t pos, const std::vector<int16_t>& program) {
  return pos >= 0 && pos < static_cast<int64_t>(program.size());
}

// The frame that a program shown through to its end leaves on screen: the last frame word in
// program order, command arguments skipped; -1 when it draws none.
int LastProgramFrame(const std::vector<int16_t>& program) {
  int last = -1;
  for (size_t pos = 0; pos < program.size(); ++pos) {
    const int16_t word = program[pos];
    if (word >= 0) {
      last = word;
    } else if (word == kJump || word == kSetDelay || word == kPause) {
      ++pos;
    } else if (word == kFireWithArgs) {
      pos += 3;
    }
  }
  return last;
}

}  // namespace

void Scene::EndAnimationSequence(LiveEntity& e) {
  e.animated = false;
  if (!e.program) return;
  e.programPos = static_cast<int>(e.program->size()) - 1;
  const int last = LastProgramFrame(*e.program);
  if (last < 0) return;
  e.frame = last;
  RefreshEntityFrame(e);
}

void Scene::ProcessAnimation(LiveEntity& e) {
  if (e.deferredSound != -1) {
    const int word = e.deferredSound;
    e.deferredSound = -1;
    FrameEventSound(e, word);
  }
  for (int pass = 0; pass < kMaxPasses && e.program; ++pass) {
    const std::vector<int16_t>& program = *e.program;
    int64_t pos = int64_t{e.programPos} + 1;
    bool finished = e.programPos < -1;
    // Jumps depend on nothing but the program, so a pass that carries out more commands than
    // the program has words has come back to a word it already ran and would never reach a
    // frame: such a program counts as finished, like one that runs off its end.
    int64_t budget = static_cast<int64_t>(program.size());
    while (!finished && InProgram(pos, program) && program[pos] < 0) {
      if (budget-- == 0) {
        finished = true;
        break;
      }
      const int16_t word = program[pos++];
      if (word == kFootstep || word == kFootstepOther || word == kBodySound) {
        e.deferredSound = word;
      } else if (word == kFire || word == kFireWithArgs) {
        if (word == kFireWithArgs) pos += 3;
        ResolveAttack(e);
      } else if (word == kRestart) {
        pos = 0;
      } else if (word == kJump || word == kSetDelay || word == kPause) {
        if (!InProgram(pos, program)) break;  // the argument is missing: the end
        const int16_t argument = program[pos];
        if (word == kJump) {
          pos = argument;
        } else if (word == kSetDelay) {
          e.frameDelay = argument;
          ++pos;
        } else {
          // Rest on the argument, so that the next step goes on with the word after it.
          e.nextFrameMs = tickCount * 70 + argument;
          e.programPos = static_cast<int>(pos);
          return;
        }
      }
    }
    if (!finished && InProgram(pos, program)) {
      e.programPos = static_cast<int>(pos);
      if (program[pos] != e.frame) {
        e.frame = program[pos];
        RefreshEntityFrame(e);
      }
      break;
    }
    // A jump may point anywhere; the position kept is never outside the program but its end.
    e.programPos = static_cast<int>(program.size());
    FinishedAnimationSequence(e);
  }
  e.nextFrameMs = tickCount * 70 + e.frameDelay;
}

std::string Scene::TraceAnimation() const {
  std::string out;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!e.animated && !e.isActor) continue;
    AppendLine(&out, "  [%zu] %-22s %-34s seq %-22s col %-3d cur %-4d frame %-3d delay %-4d screen %d,%d\n", i,
               e.name, e.spriteName, e.sequenceName, e.collection, e.programPos, e.frame,
               e.frameDelay, e.screenBox[0], e.screenBox[1]);
  }
  return out;
}

}  // namespace game
