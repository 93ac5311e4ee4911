// The request table of the wing web service.
#include "game/net/WingForms.h"

namespace game {

// Builds the wing service's request forms: each builder fills a new WebForm and returns it, with
// the "action" field telling get, render and save apart. The three saves share one action and
// differ in how they carry the picture and the name. LowerCase changes only A to Z, so the bytes
// of accented UTF-8 letters pass through and the locale plays no part.
std::string WingForms::LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

eng::WebForm WingForms::GetInfo(const std::string& name) {
    eng::WebForm f;
    f.AddField("action", "get");
    f.AddField("name", name);
    return f;
}

eng::WebForm WingForms::Render(const std::string& userid) {
    eng::WebForm f;
    f.AddField("action", "render");
    f.AddField("userid", userid);
    return f;
}

// Carries no file, only image "0", and is the one save that sends the userid.
eng::WebForm WingForms::SaveText(const Saver& s) {
    eng::WebForm f;
    f.AddField("action", "save");
    f.AddField("fps", s.fps);
    f.AddField("image", "0");
    f.AddField("name", LowerCase(s.name));
    f.AddField("userid", s.userid);
    f.AddField("droid", s.droid ? 1 : 0);
    f.AddField("wing", s.wing);
    return f;
}

eng::WebForm WingForms::SavePNG(const Saver& s, std::vector<std::uint8_t> png) {
    eng::WebForm f;
    f.AddField("action", "save");
    f.AddField("fps", s.fps);
    f.AddBinaryData("file", std::move(png), s.name + ".png", "image/png");
    f.AddField("name", s.name);
    f.AddField("droid", s.droid ? 1 : 0);
    f.AddField("wing", s.wing);
    return f;
}

// A name of "Anna" goes out as "anna" with the file name "anna.jpg".
eng::WebForm WingForms::SaveJPEG(const Saver& s, std::vector<std::uint8_t> jpeg) {
    eng::WebForm f;
    f.AddField("action", "save");
    f.AddField("fps", s.fps);
    f.AddBinaryData("file", std::move(jpeg), LowerCase(s.name) + ".jpg", "image/jpg");
    f.AddField("name", LowerCase(s.name));
    f.AddField("droid", s.droid ? 1 : 0);
    f.AddField("wing", s.wing);
    return f;
}

}  // namespace game
