// For tests of savers: `save(round)` runs over and over in a child process,
// writing the content of round % 2, and is killed with SIGKILL at a random
// moment, `rounds` times; after each kill every one of `files` must hold one
// whole content or the other, never a part. The temporary files a killed
// save leaves behind are removed between rounds. `comparable` takes out what
// differs from one save to the next by design (a fresh nonce).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/textfile.h"

namespace vexa::testing {

class KilledSaves {
 public:
  // Runs both saves here, in the calling thread, for the contents to expect.
  KilledSaves(std::function<void(int)> save, std::vector<std::string> files,
              std::function<std::string(std::string)> comparable = {})
      : save_(std::move(save)), files_(std::move(files)), comparable_(std::move(comparable)) {
    // The kills are spread over a few saves' time, taken as the quicker of
    // the two: a stall of the machine during one of them (other tests
    // starting beside this one) would otherwise stretch every round's wait
    // for the rest of the test, long after the stall is over.
    for (int variant : {0, 1}) {
      const auto start = std::chrono::steady_clock::now();
      save_(variant);
      const auto took = std::chrono::steady_clock::now() - start;
      const long us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
      saveUs_ = variant == 0 ? us : std::min(saveUs_, us);
      for (const std::string& f : files_) whole_[variant].push_back(Bytes(f));
    }
    for (std::size_t k = 0; k < files_.size(); ++k) {
      EXPECT_NE(whole_[0][k], "<missing>") << files_[k];
      EXPECT_NE(whole_[0][k], whole_[1][k]) << files_[k] << ": the two contents must differ";
    }
  }

  // The kills, at moments spread over a few saves' time.
  void Run(int rounds = 200, unsigned seed = 12345) const {
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delayUs(0, 4 * saveUs_ + 2000);
    std::string last = files_.empty() ? std::string() : Bytes(files_[0]);
    int changes = 0;
    for (int round = 0; round < rounds; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = round;; ++i) save_(i);
      }
      usleep(static_cast<useconds_t>(delayUs(random)));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      for (std::size_t k = 0; k < files_.size(); ++k) {
        const std::string now = Bytes(files_[k]);
        ASSERT_TRUE(now == whole_[0][k] || now == whole_[1][k])
            << files_[k] << " is broken after round " << round << ": " << now.size() << " bytes";
      }
      if (!files_.empty()) {
        std::string now = Bytes(files_[0]);
        if (now != last) ++changes;
        last = std::move(now);
      }
      for (const std::string& f : files_) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(f).parent_path()))
          if (entry.path().filename().string().find(".tmp") != std::string::npos) std::filesystem::remove(entry.path());
      }
    }
    // The children did save (and were not all killed before their first).
    EXPECT_GT(changes, 0) << files_.front();
  }

 private:
  std::string Bytes(const std::string& path) const {
    std::string out;
    if (!ReadWholeFile(path, out)) return "<missing>";
    return comparable_ ? comparable_(std::move(out)) : out;
  }

  std::function<void(int)> save_;
  std::vector<std::string> files_;
  std::function<std::string(std::string)> comparable_;
  std::array<std::vector<std::string>, 2> whole_;
  long saveUs_ = 0;
};

// Runs `run` in a child process of its own, so that several savers' kills go
// on side by side; Wait() gives its failures to the calling test.
class SideBySide {
 public:
  explicit SideBySide(const std::function<void()>& run) {
    child_ = fork();
    if (child_ == 0) {
      run();
      std::fflush(stdout);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
  }
  void Wait(const std::string& name) {
    ASSERT_GT(child_, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " (its failures are printed above)";
  }

 private:
  pid_t child_ = -1;
};

}  // namespace vexa::testing
