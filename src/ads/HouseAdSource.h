#pragma once
// The game's own ads, last in the waterfalls, so that an ad is there when no ad server has one. Each ad
// promotes, in turn, the next locked level ("PLAY NOW") or a truck of the showroom the player does not own
// yet ("SEE TRUCK"), read as data: the trucks, their models and prices from the showroom scene, the levels
// from the gameplay scene, ownership and progress from the progress store. A full-screen ad carries a
// picture drawn by the engine (HousePicture.h): the promoted truck, or for a level the player's own truck.
// A banner is its background colour, title and message.
//
// A picture is drawn once per truck on a worker thread; every load is answered on a later frame through
// the main-thread queue. With every truck owned and every level open, the levels are offered again in
// turn, so a rewarded offer always has an ad.
#include <memory>
#include <string>

#include "ads/AdSettings.h"
#include "platform/sdk/AdSource.h"

namespace truck {

class MainThreadQueue;

class HouseAdSource final : public AdSource {
 public:
  // Full-screen pictures are this big.
  static constexpr int kPictureWidth = 960, kPictureHeight = 540;

  HouseAdSource(HouseAdSettings settings, std::shared_ptr<MainThreadQueue> queue);
  // Waits for pictures still being drawn; their loads are not answered.
  ~HouseAdSource() override;
  HouseAdSource(const HouseAdSource&) = delete;
  HouseAdSource& operator=(const HouseAdSource&) = delete;

  std::string name() const override { return "house"; }
  bool Serves(AdFormat) const override { return true; }
  void Load(const AdRequest& request, Done done) override;

 private:
  struct State;
  std::shared_ptr<State> state_;  // answers in flight hold it weakly
};

}  // namespace truck
