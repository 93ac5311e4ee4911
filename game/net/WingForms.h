// WingForms: the forms of the wing web service's requests, fields in the order they are sent.
// Flags go as "1"/"0"; the PNG save keeps the name's case, the text and JPEG saves lower-case it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/WebForm.h"

namespace game {

class WingForms {
  public:
    // What every save carries besides the picture.
    struct Saver {
        std::string fps;
        std::string name;
        std::string userid;
        bool droid = false;
        std::int32_t wing = 1;
    };

    static eng::WebForm GetInfo(const std::string& name);
    static eng::WebForm Render(const std::string& userid);
    static eng::WebForm SaveText(const Saver& s);
    static eng::WebForm SavePNG(const Saver& s, std::vector<std::uint8_t> png);
    static eng::WebForm SaveJPEG(const Saver& s, std::vector<std::uint8_t> jpeg);

    static std::string LowerCase(std::string_view text);
};

}  // namespace game
