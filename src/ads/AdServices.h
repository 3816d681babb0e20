#pragma once
// Wires the ad layer into an engine before its first scene loads: the waterfalls of both ad SDKs (the ad
// server first, when any of its ad tag addresses is set, then the game's house ads), the mediation
// account's key, and the settings that the ad components of the scenes take their ids and addresses from.
#include "ads/AdSettings.h"

namespace truck {

class Engine;

// Once per engine; a second call is logged and changes nothing.
void InstallAdServices(Engine& engine, const AdSettings& settings);

// The settings installed on the running engine; the defaults when there is none or none were installed.
const AdSettings& InstalledAdSettings();

}  // namespace truck
