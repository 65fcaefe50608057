// The figures' clips: the idles, the talk clips and sitting on the ground.
#include "figures.h"

#include <algorithm>

namespace figures {

namespace {

// Builds the figures' clips by sampling small functions of time instead of storing poses key by
// key. Each Motion pairs a bone with a function that gives its angles in degrees at a keyframe.
// StandingClips and SittingClips start from a held pose (ArmsDown or seated), add the movements of
// each clip and hand the list to MakeClip, which adds the breath and sums everything into one
// Channel per bone. Clips runs both builders, then picks the results by name to set their order.
struct Motion {
  const char* bone;
  std::function<std::array<double, 3>(double)> angles;  // by keyframe
};
using Angles = std::array<double, 3>;

// A clip: keys every two keyframes; the breath runs through all of them
// (one breath in sixteen keyframes), the rest is the clip's own. Motions
// of one bone add up.
Clip MakeClip(const std::vector<Bone>& bones, const std::string& name, int keyframes, std::vector<Motion> motions,
              const std::function<V3(double)>& rootMove = nullptr) {
  auto b = [&bones](const char* n) { return BoneOf(bones, n); };
  Clip c{name, keyframes, {}};
  // Both ends get a key: 48 keyframes make 25 keys, at 0, 2 and so on up to 48. The length must be
  // even, because Animations spreads the keys over the whole length and would play the samples of
  // an odd one late.
  const int keys = keyframes / 2 + 1;
  // The clips here last 48 or 64 keyframes, whole multiples of 16, so the breath ends where it
  // began.
  auto breath = [](double k) { return std::sin(2 * kPi * k / 16); };
  motions.push_back({"Spine2", [breath](double k) { return Angles{-1.2 * breath(k), 0, 0}; }});
  motions.push_back({"L_Clavicle", [breath](double k) { return Angles{0, 0, 1.5 * breath(k)}; }});
  motions.push_back({"R_Clavicle", [breath](double k) { return Angles{0, 0, -1.5 * breath(k)}; }});
  std::map<int, Channel> byBone;
  for (const Motion& m : motions) {
    Channel& ch = byBone[b(m.bone)];
    ch.bone = b(m.bone);
    // Only a bone's first motion fills in zeros; a later one finds the full length and adds to it.
    // All channels thus have equally many keys, which the writer needs, as it takes the count from
    // the first channel.
    ch.angles.resize(size_t(keys), {0, 0, 0});
    for (int k = 0; k < keys; ++k) {
      const auto a = m.angles(2.0 * k);
      for (int i = 0; i < 3; ++i) ch.angles[size_t(k)][size_t(i)] += a[size_t(i)];
    }
  }
  if (rootMove) {
    // If no motion turns the Pelvis, its angles stay zero and it moves without turning. The moves
    // are fractions of the figure's height, multiplied by it on writing.
    Channel& ch = byBone[b("Pelvis")];
    ch.bone = b("Pelvis");
    ch.angles.resize(size_t(keys), {0, 0, 0});
    for (int k = 0; k < keys; ++k) ch.moves.push_back(rootMove(2.0 * k));
  }
  for (auto& [bone, ch] : byBone) c.channels.push_back(ch);
  return c;
}

// The period is in keyframes, the phase in whole turns: 0.25 starts at the peak, 0.5 runs
// opposite.
double Wave(double k, double period, double phase = 0) { return std::sin(2 * kPi * (k / period + phase)); }

// The sway is a fixed angle, mirrored by sign: 3 gives 11 and -11 degrees. It is captured by copy
// because the functions outlive this call.
std::vector<Motion> ArmsDown(double sway) {
  return std::vector<Motion>{
      {"L_UpperArm",
       [sway](double) {
         return Angles{0, 0, 8 + sway};
       }},
      {"R_UpperArm",
       [sway](double) {
         return Angles{0, 0, -8 - sway};
       }},
      {"L_Forearm",
       [](double) {
         return Angles{12, 0, 0};
       }},
      {"R_Forearm",
       [](double) {
         return Angles{12, 0, 0};
       }},
  };
}

// The two idles and the three talk clips.
void StandingClips(const std::vector<Bone>& bones, std::vector<Clip>& clips) {
  {
    auto m = ArmsDown(0);
    m.push_back({"Pelvis", [](double k) { return Angles{0, 0, 2 * Wave(k, 64)}; }});
    m.push_back({"Spine", [](double k) { return Angles{0, 0, -2 * Wave(k, 64)}; }});
    m.push_back({"Neck", [](double k) { return Angles{2 * Wave(k, 32), 0, 0}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-Idle1", 64, m));
  }
  {
    auto m = ArmsDown(3);
    m.push_back({"Spine1", [](double k) { return Angles{0, 4 * Wave(k, 64), 0}; }});
    m.push_back({"L_Thigh", [](double) { return Angles{-3, 0, 2}; }});
    m.push_back({"L_Calf", [](double) { return Angles{-6, 0, 0}; }});
    m.push_back({"Neck", [](double k) { return Angles{0, 0, 3 * Wave(k, 64, 0.25)}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-Idle2", 64, m));
  }
  // Talk: the forearms lift and the hands turn with the words.
  for (int t = 1; t <= 3; ++t) {
    auto m = ArmsDown(0);
    const double lift = 20 + 12 * t, period = 12 + 4 * t;
    // This adds to the 12 degrees from ArmsDown. The half sine is zero at keyframes 0 and 48, so
    // the forearm starts and ends in the held pose; halfway through the first clip it adds 32 *
    // 0.7 = 22.4 degrees.
    m.push_back({t == 2 ? "L_Forearm" : "R_Forearm", [=](double k) {
                   return Angles{lift * std::sin(kPi * k / 48) * (0.7 + 0.3 * Wave(k, period)), 0, 0};
                 }});
    if (t != 1)
      m.push_back({t == 2 ? "R_Forearm" : "L_Forearm", [=](double k) {
                     return Angles{lift * 0.6 * std::sin(kPi * k / 48) * (0.7 + 0.3 * Wave(k, period, 0.5)), 0, 0};
                   }});
    m.push_back({t == 2 ? "L_Hand" : "R_Hand", [=](double k) { return Angles{0, 30 * Wave(k, period), 0}; }});
    m.push_back({"Neck", [=](double k) { return Angles{4 * Wave(k, period / 2), 3 * Wave(k, period, 0.3), 0}; }});
    m.push_back({"Spine2", [=](double k) { return Angles{0, 4 * Wave(k, period * 2), 0}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-" + std::to_string(t), 48, m));
  }
}

// Sitting on the ground, knees up.
void SittingClips(const std::vector<Bone>& bones, std::vector<Clip>& clips) {
  // `legs` scales the fold: 0.9 gives thighs of 72 and calves of -90 degrees.
  auto seated = [&](double legs, double lean) {
    return std::vector<Motion>{
        {"L_Thigh",
         [=](double) {
           return Angles{80 * legs, 0, 4 * legs};
         }},
        {"R_Thigh",
         [=](double) {
           return Angles{80 * legs, 0, -4 * legs};
         }},
        {"L_Calf",
         [=](double) {
           return Angles{-100 * legs, 0, 0};
         }},
        {"R_Calf",
         [=](double) {
           return Angles{-100 * legs, 0, 0};
         }},
        {"L_UpperArm",
         [=](double) {
           return Angles{-20 * legs, 0, 12};
         }},
        {"R_UpperArm",
         [=](double) {
           return Angles{-20 * legs, 0, -12};
         }},
        {"Spine",
         [=](double) {
           return Angles{lean, 0, 0};
         }},
    };
  };
  auto sitDrop = [](double amount) { return [amount](double) { return V3{0, -0.33 * amount, 0.05 * amount}; }; };
  // The drop is half done at keyframe 20 and complete at 40; the clamp then holds it at the place
  // where sitDrop(1) keeps the idles.
  clips.push_back(MakeClip(bones, "SitDown1", 48, seated(1, 0), [](double k) {
    return V3{0, -0.33 * std::min(1.0, k / 40), 0.05 * std::min(1.0, k / 40)};
  }));
  clips.push_back(MakeClip(bones, "SitDown1-Idle", 64, seated(1, 4), sitDrop(1)));
  clips.push_back(MakeClip(bones, "SitDown1B-Idle", 64, seated(1, -3), sitDrop(1)));
  clips.push_back(MakeClip(bones, "SitDown2-Idle", 64, seated(0.9, 8), sitDrop(0.95)));
}

}  // namespace

// Every clip, the starting talk clip first, so that an actor starts in it.
std::vector<Clip> Clips(const std::vector<Bone>& bones) {
  std::vector<Clip> clips;
  StandingClips(bones, clips);
  SittingClips(bones, clips);
  std::vector<Clip> ordered;
  // A clip whose name is not listed here is built but not returned.
  for (const char* n : {"TalkAnim1-1", "TalkAnim1-2", "TalkAnim1-3", "TalkAnim1-Idle1", "TalkAnim1-Idle2", "SitDown1",
                        "SitDown1-Idle", "SitDown1B-Idle", "SitDown2-Idle"})
    for (const Clip& c : clips)
      if (c.name == n) ordered.push_back(c);
  return ordered;
}

}  // namespace figures
