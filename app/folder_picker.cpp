// The folder chooser of the launcher: zenity's directory dialog when it is installed.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/launcher.h"

extern char** environ;

namespace game {

namespace {

// The answer is one path; anything longer is not a folder we could use.
constexpr size_t kMaxAnswer = 1 << 16;

// The first executable "zenity" in the absolute folders of PATH.
std::string FindZenity() {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // Relative entries would run whatever lies in the working folder.
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/zenity";
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

// Runs the program with the arguments and collects what it prints; false when it could not
// start. `status` is the wait status.
bool RunAndRead(const std::string& program, const std::string& title, std::string* out, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string titleArg = "--title=" + title;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--file-selection"),
                  const_cast<char*>("--directory"), titleArg.data(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out->size() < kMaxAnswer) out->append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) {
      *status = -1;
      break;
    }
  }
  return true;
}

}  // namespace

int PickFolder(const std::string& message, std::string* path) {
  std::string zenity = FindZenity();
  if (zenity.empty()) return kNoPicker;
  std::string answer;
  int status = 0;
  if (!RunAndRead(zenity, message, &answer, &status)) return kNoPicker;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  bool picked = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!picked || answer.empty() || answer.size() >= kMaxAnswer) return kPickCancelled;
  *path = answer;
  return kPicked;
}

}  // namespace game
