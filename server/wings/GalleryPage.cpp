// A static page, no script: each wing is a figure with its picture served by the same program.
#include "server/wings/GalleryPage.h"

#include <ctime>

namespace wings {

// Builds the gallery page as one string: a fixed head and style, a figure for each wing in the
// order given, then the links to the neighbouring pages. Html passes each name through Escape and
// each save time through TimeText, while ids and wing shapes are numbers and go in as they are.
// Escape reads its input once, character by character, so an ampersand it writes is not escaped
// again. Nothing is kept between calls, so several server threads can build pages at once.
std::string GalleryPage::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string GalleryPage::TimeText(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    // gmtime_r fills this local struct, where gmtime would share one static buffer between the
    // server's threads.
    std::tm utc{};
    gmtime_r(&t, &utc);
    // A four-digit year gives 20 characters and the terminator, so 32 leaves room: 0 becomes
    // "1970-01-01 00:00 UTC".
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

std::string GalleryPage::Html(const std::vector<StoredWing>& wings, int page, bool hasNewer, bool hasOlder) {
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<title>Lumiwing wings</title>\n<style>\n"
        "body{font-family:sans-serif;background:#1d2b1f;color:#f3efe0;margin:2em}\n"
        "h1{font-weight:normal}\n"
        "main{display:flex;flex-wrap:wrap;gap:1.5em}\n"
        "figure{margin:0;background:#2c4030;padding:.8em;border-radius:.6em}\n"
        "img{width:192px;height:192px;image-rendering:pixelated;display:block;background:#0c120d}\n"
        "figcaption{margin-top:.5em;line-height:1.4}\n"
        ".name{font-size:1.3em;font-weight:bold}\n"
        "nav a{color:#ffd27a;margin-right:1em}\n"
        "</style></head><body>\n<h1>Wings painted in Lumiwing</h1>\n<main>\n";
    if (wings.empty()) h += "<p>No wings saved yet.</p>\n";
    for (const StoredWing& w : wings) {
        const std::string id = std::to_string(w.id);
        // Escaped once and used twice below, in the quoted alt attribute and in the caption; the
        // attribute is why quotes have to be escaped too.
        const std::string name = Escape(w.name);
        h += "<figure id=\"wing-" + id + "\"><img src=\"/gallery/wing/" + id + "\" alt=\"wing of " + name +
             "\">\n<figcaption><span class=\"name\">" + name + "</span><br>wing shape " +
             std::to_string(w.wing) + "<br><time>" + TimeText(w.created) + "</time></figcaption></figure>\n";
    }
    h += "</main>\n<nav>";
    if (hasNewer) h += "<a href=\"/gallery?page=" + std::to_string(page - 1) + "\">newer</a>";
    if (hasOlder) h += "<a href=\"/gallery?page=" + std::to_string(page + 1) + "\">older</a>";
    h += "</nav>\n</body></html>\n";
    return h;
}

}  // namespace wings
