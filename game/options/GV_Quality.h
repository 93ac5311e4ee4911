// GV_Quality: the graphics quality options of the game (anisotropic filtering, texture quality,
// anti-aliasing, shader quality, shadows, level of detail), each a short list of levels applied to the
// engine's quality settings, with the names the options screen shows and the stored choice.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/render/QualitySettings.h"

namespace game {

class GV_Quality {
  public:
    static std::string GV_AF_name;
    static std::string GV_TQ_name;
    static std::string GV_AA_name;
    static std::string GV_Sh_name;
    static std::string GV_Shadows_name;
    static std::string GV_LOD_name;
    // Shadow type of the chosen shadow level: each scene's directional lights take it.
    static eng::LightShadows gLightShadows;
    static constexpr const char* gPrefsKey = "Quality-Lumiwing";

    // Each takes (nPush, nSet): nSet >= 0 applies that level, else nPush steps from the level the
    // engine has now (0 re-applies it); returns the level applied.
    static int GV_Aniso(int nPush, int nSet);
    static int GV_Antialias(int nPush, int nSet);
    static int GV_TexQuality(int nPush, int nSet);
    static int GV_Shader_Quality(int nPush, int nSet);
    static int GV_Shadows_Quality(int nPush, int nSet);
    static int GV_Lod_Quality(int nPush, int nSet);

    static void ToDefaults();
    // The stored choice: none stored gives the defaults, an empty text changes nothing, and a text that
    // is not six level indices within their options gives the defaults with one warning.
    static void FromPrefs();
    // Stores the levels the engine has now (the options screen calls it after every change).
    static void ToPrefs();
    // The six levels as stored: "1;0;0;2;2;3".
    static std::string StoredText();

    // The stored order: anisotropic filtering, anti-aliasing, texture, shader, shadows, level of detail.
    static constexpr int kOptions = 6;
    static const std::array<int, kOptions>& levels() { return sLevels; }
    static const std::array<const char*, kOptions>& optionNames();
    static std::string_view NameOf(int option);

    // Applies gLightShadows to every directional light of the world.
    static void ApplyLightShadows();
    // Empty names, no shadows, engine defaults; for tests.
    static void Reset();

  private:
    static std::array<int, kOptions> sLevels;
};

}  // namespace game
