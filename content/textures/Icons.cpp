// Icon drawing: every icon starts from the same badge and adds its motif with the same pen.
#include "content/textures/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "content/textures/PixelPainter.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using P = PixelPainter;

const Color kCream{0.99f, 0.96f, 0.86f, 1};
const Color kLeafGreen{0.45f, 0.68f, 0.30f, 1};
const Color kInk{0.23f, 0.17f, 0.11f, 1};
const Color kShadow{0.10f, 0.08f, 0.04f, 0.35f};
const Color kOrange{0.98f, 0.58f, 0.16f, 1};
const Color kRose{0.93f, 0.35f, 0.42f, 1};
const Color kSkyBlue{0.45f, 0.72f, 0.93f, 1};
// Centre of the icon in pixels, 32 both ways.
constexpr float kC = kIconSize * 0.5f;
constexpr float kW = kIconStroke;

// The common ground of every icon, painted from back to front: shadow, disc, rim. Each call
// returns a new painter for the motif to draw on.
P Badge() {
    P p(kIconSize, kIconSize);
    // Moved right and down and given a soft edge, so a sliver shows beside the disc that covers
    // the rest.
    p.Fill(P::Circle(kC + 1.5f, kC - 2.0f, kC - 4), kShadow, 3.0f);
    p.Fill(P::Circle(kC, kC, kC - 4), kCream);
    // The stroke is centred on its outline, so the circle is drawn in by half the stroke width.
    // The rim then runs from radius 24 to 28 and ends flush with the disc.
    p.Stroke(P::Circle(kC, kC, kC - 4 - kW * 0.5f), kLeafGreen, kW);
    return p;
}

// The segment takes a half width, so the line comes out as thick as the outlines drawn by Shape.
void Line(P& p, float x0, float y0, float x1, float y1) {
    p.Fill(P::Segment(x0, y0, x1, y1, kW * 0.5f), kInk);
}

// The outline goes on after the fill and straddles the edge, so a shape grows by half a stroke: a
// circle of radius 5 covers 7 pixels.
void Shape(P& p, const Distance& d, const Color& fill) {
    p.Fill(d, fill);
    p.Stroke(d, kInk, kW);
}

// Traces a closed heart curve whose x runs from -16 to 16, so s is pixels per unit and a scale of
// 1 is 32 pixels wide. The notch lies 5 units above the centre and the point 17 below.
std::vector<Vector2> HeartPoints(float cx, float cy, float s) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 48; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / 48.0f;
        // The cube keeps the sine's sign, which puts the second half of the points on the left
        // side.
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back(Vector2(cx + x * s, cy + y * s));
    }
    return pts;
}

// An ellipse turned around its centre, with length and width as half extents: length 19 makes a
// leaf 38 pixels long before its outline.
std::vector<Vector2> LeafPoints(float cx, float cy, float length, float width, float turn) {
    std::vector<Vector2> pts;
    const float c = std::cos(turn), s = std::sin(turn);
    for (int i = 0; i < 40; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / 40.0f;
        // The last factor makes one end slimmer than the other: it is about 0.75 an eighth of a
        // turn from the narrow end and 1.25 at the matching point on the broad side.
        const float x = std::cos(t) * length, y = std::sin(t) * width * (1.0f - 0.35f * std::cos(t));
        pts.push_back(Vector2(cx + x * c - y * s, cy + x * s + y * c));
    }
    return pts;
}

using Motif = std::function<void(P&)>;

// Built once, on the first call. Each motif paints in pixel coordinates with y pointing up, on top
// of a finished badge, and later calls cover earlier ones. A new icon needs its entry here and its
// name in one of the lists below.
const std::map<std::string, Motif>& Motifs() {
    static const std::map<std::string, Motif> motifs = {
        {"paint",
         [](P& p) {  // a brush: handle and a loaded tip
             Line(p, 44, 46, 28, 26);
             Shape(p, P::Polygon({{30, 30}, {22, 18}, {16, 14}, {20, 22}, {24, 30}}), kOrange);
         }},
        {"fill",
         [](P& p) {  // a tipping pot with a drop
             Shape(p, P::Polygon({{18, 34}, {34, 48}, {46, 34}, {30, 20}}), kCream);
             Shape(p, P::Circle(44, 20, 5), kSkyBlue);
         }},
        {"fillall",
         [](P& p) {  // a frame filled whole
             Shape(p, P::RoundRect(16, 16, 32, 32, 4), kSkyBlue);
             Line(p, 22, 26, 42, 26);
             Line(p, 22, 36, 42, 36);
         }},
        {"pipette",
         [](P& p) {
             Line(p, 20, 20, 40, 40);
             Shape(p, P::RoundRect(38, 38, 10, 10, 4), kRose);
             Shape(p, P::Circle(18, 18, 3), kOrange);
         }},
        {"move",
         [](P& p) {  // four arrow heads
             Line(p, 32, 14, 32, 50);
             Line(p, 14, 32, 50, 32);
             // Each entry is the end of an arm and the direction across it.
             for (auto [x, y, dx, dy] :
                  {std::array<float, 4>{32, 50, 1, 0}, {32, 14, 1, 0}, {50, 32, 0, 1}, {14, 32, 0, 1}}) {
                 // Points from the arm's end back to the centre, or 0 on the centre line. For the
                 // end (32, 50) the head's strokes run to (38, 44) and (26, 44).
                 const float sx = (x == 32) ? 0.0f : (x > 32 ? -1.0f : 1.0f);
                 const float sy = (y == 32) ? 0.0f : (y > 32 ? -1.0f : 1.0f);
                 Line(p, x, y, x + sx * 6 + dx * 6, y + sy * 6 + dy * 6);
                 Line(p, x, y, x + sx * 6 - dx * 6, y + sy * 6 - dy * 6);
             }
         }},
        {"zoom",
         [](P& p) {
             Shape(p, P::Circle(28, 36, 11), kSkyBlue);
             // The handle starts just at the rim of the lens, so it doesn't cross the glass.
             Line(p, 36, 28, 48, 16);
         }},
        {"save",
         [](P& p) {  // a tick in a leaf-green box
             Shape(p, P::RoundRect(16, 16, 32, 32, 6), kLeafGreen);
             // Both strokes share the point (29, 24), which closes the bend of the tick.
             Line(p, 22, 32, 29, 24);
             Line(p, 29, 24, 43, 40);
         }},
        {"close",
         [](P& p) {
             Line(p, 22, 22, 42, 42);
             Line(p, 22, 42, 42, 22);
         }},
        {"undo",
         [](P& p) {  // a curved arrow turning back
             p.Fill(
                 [](float x, float y) {
                     // Distance to a ring of radius 12. Adding 100 pushes the lower left quarter
                     // far outside the shape, so three quarters of the ring remain.
                     return std::fabs(std::hypot(x - 32, y - 30) - 12) - kW * 0.5f +
                            (y < 30 && x < 32 ? 100.0f : 0.0f);
                 },
                 kInk);
             // The arc's open end is at (20, 30), to the left of its centre; both strokes start
             // there and spread upwards, so the arrow points down.
             Line(p, 20, 30, 14, 38);
             Line(p, 20, 30, 27, 37);
         }},
        {"size",
         [](P& p) {
             Shape(p, P::Circle(22, 32, 5), kOrange);
             Shape(p, P::Circle(40, 32, 10), kOrange);
         }},
        {"strength",
         [](P& p) {
             // The same orange at low alpha beside the full one shows weak against strong. The
             // full disc is drawn second and covers the slight overlap.
             Shape(p, P::Circle(24, 32, 9), Color(0.98f, 0.58f, 0.16f, 0.35f));
             Shape(p, P::Circle(40, 32, 9), kOrange);
         }},
        {"rotation",
         [](P& p) {
             p.Stroke(P::Circle(32, 32, 13), kInk, kW);
             Line(p, 32, 32, 42, 40);
             Shape(p, P::Circle(45, 19, 3), kOrange);
         }},
        {"chat",
         [](P& p) {
             Shape(p, P::RoundRect(14, 24, 36, 24, 8), kCream);
             Shape(p, P::Polygon({{22, 26}, {18, 14}, {32, 26}}), kCream);
             for (float x : {24.0f, 32.0f, 40.0f})
                 p.Fill(P::Circle(x, 36, 2.5f), kInk);
         }},
        {"tick",
         [](P& p) {
             Line(p, 20, 32, 29, 22);
             Line(p, 29, 22, 45, 42);
         }},
        {"cross",
         [](P& p) {
             Line(p, 22, 22, 42, 42);
             Line(p, 22, 42, 42, 22);
         }},
        {"upvote",
         [](P& p) {  // a raised arrow in gold
             Shape(p, P::Polygon({{32, 50}, {48, 32}, {38, 32}, {38, 16}, {26, 16}, {26, 32}, {16, 32}}),
                   Color(1.0f, 0.80f, 0.25f, 1));
         }},
        {"heart", [](P& p) { Shape(p, P::Polygon(HeartPoints(32, 30, 1.0f)), kRose); }},
        {"touchpad",
         [](P& p) {
             p.Stroke(P::Circle(32, 32, 16), kInk, kW);
             p.Fill(P::Circle(32, 32, 7), kLeafGreen);
             // Four ticks, a quarter turn apart. The limit sits just below a full turn, so the
             // loop ends before drawing the first tick again.
             for (float a = 0; a < 6.28f; a += 1.5707963f)
                 Line(p, 32 + std::cos(a) * 20, 32 + std::sin(a) * 20, 32 + std::cos(a) * 24,
                      32 + std::sin(a) * 24);
         }},
        {"compass",
         [](P& p) {
             p.Stroke(P::Circle(32, 32, 17), kInk, kW);
             Shape(p, P::Polygon(LeafPoints(32, 32, 10, 6, 0.7f)), kLeafGreen);
         }},
        {"arrow",
         [](P& p) {  // points up: the compass turns it towards the leaf
             Shape(p, P::Polygon({{32, 54}, {44, 30}, {32, 36}, {20, 30}}), kOrange);
         }},
        {"nectar",
         [](P& p) {  // a honey drop: a round belly under a pointed top
             const Distance belly = P::Circle(32, 26, 12);
             const Distance top = P::Polygon({{32, 53}, {21.5f, 31}, {42.5f, 31}});
             // The smaller distance joins both parts into one shape, so the outline runs around
             // the whole drop. Two separate shapes would leave an ink line across the middle. The
             // triangle's lower corners lie just inside the circle, which hides the joint.
             Shape(
                 p, [=](float x, float y) { return std::min(belly(x, y), top(x, y)); },
                 Color(1.0f, 0.74f, 0.18f, 1));
         }},
        {"leaf",
         [](P& p) {
             Shape(p, P::Polygon(LeafPoints(32, 32, 19, 10, 0.75f)), kLeafGreen);
             Line(p, 20, 20, 42, 44);
         }},
        {"photo",
         [](P& p) {
             Shape(p, P::RoundRect(14, 18, 36, 26, 5), kSkyBlue);
             Shape(p, P::Circle(32, 31, 7), kCream);
         }},
    };
    return motifs;
}

// Paints the named motif on a new badge and names the texture after it. An unknown name gives
// nullptr before anything is drawn.
std::shared_ptr<eng::Texture2D> Draw(const std::string& name) {
    const auto& motifs = Motifs();
    auto it = motifs.find(name);
    if (it == motifs.end()) return nullptr;
    P p = Badge();
    it->second(p);
    return p.ToTexture("Textures/Icons/" + name);
}

// Keeps the order of the names, which callers use as an index. A name without a motif leaves a
// null entry in its place, so the others don't move.
std::vector<std::shared_ptr<eng::Texture2D>> DrawAll(std::initializer_list<const char*> names) {
    std::vector<std::shared_ptr<eng::Texture2D>> out;
    for (const char* name : names)
        out.push_back(Draw(name));
    return out;
}

}  // namespace

std::vector<std::shared_ptr<eng::Texture2D>> MakeToolIcons() {
    return DrawAll({"paint", "fill", "fillall", "pipette", "move", "zoom"});
}

std::vector<std::shared_ptr<eng::Texture2D>> MakeActionIcons() {
    return DrawAll({"save", "close", "undo"});
}

std::vector<std::shared_ptr<eng::Texture2D>> MakeSliderIcons() {
    return DrawAll({"size", "strength", "rotation"});
}

std::shared_ptr<eng::Texture2D> MakeIcon(const std::string& name) {
    // Checks the public list first, because the motif table also holds the tool, action and slider
    // icons: "paint" has a motif but gives nullptr here.
    for (const auto& known : IconNames())
        if (known == name) return Draw(name);
    return nullptr;
}

const std::vector<std::string>& IconNames() {
    // Each name also needs a motif of the same spelling, or MakeIcon returns nullptr for a name
    // listed here.
    static const std::vector<std::string> names = {"chat",   "tick",     "cross",   "upvote",
                                                   "heart",  "touchpad", "compass", "arrow",
                                                   "nectar", "leaf",     "photo"};
    return names;
}

std::shared_ptr<eng::Texture2D> MakeBar() {
    P p(32, 8);
    // The colour changes only from bottom to top, so stretching the bar sideways doesn't distort
    // it.
    p.Shade([](float, float v) {
        return Color::Lerp(Color(0.36f, 0.60f, 0.22f, 1), Color(0.62f, 0.84f, 0.42f, 1), v);
    });
    return p.ToTexture("Textures/Bar", false);
}

std::shared_ptr<eng::Texture2D> MakeBarBackground() {
    P p(32, 8, Color(0.23f, 0.17f, 0.11f, 0.45f));
    return p.ToTexture("Textures/BarBackground", false);
}

std::shared_ptr<eng::Texture2D> MakeDeathOverlay() {
    P p(128, 128);
    p.Shade([](float u, float v) {
        // 0 in the centre, about 0.71 at the middle of an edge and 1 in the corners.
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 1.414f;
        // The hue runs from 0.02 to 0.82 up the picture and stops short of coming round to red
        // again.
        const Color hue = Color::HSVToRGB(std::fmod(v * 0.8f + 0.02f, 1.0f), 0.45f, 1.0f);
        // The square keeps the middle clear for longer: alpha is about 0.8 at the middle of an
        // edge. The corners would reach 1.6 and are held at 0.9, so the scene still shows through
        // a little.
        return Color(hue.r, hue.g, hue.b, std::clamp(d * d * 1.6f, 0.0f, 0.9f));
    });
    return p.ToTexture("Textures/DeathOverlay");
}

std::shared_ptr<eng::Texture2D> MakeBlackBlank() {
    P p(8, 8, Color::black());
    return p.ToTexture("Textures/BlackBlank", false);
}

std::shared_ptr<eng::Texture2D> MakePhotoStamp() {
    constexpr float w = kPhotoStampWidth, h = kPhotoStampHeight;
    constexpr float margin = 8, hole = 4.5f, pitch = 14;
    P p(kPhotoStampWidth, kPhotoStampHeight);
    // The paper, with round bites along every edge like a torn-off postage stamp.
    const Distance paper = P::RoundRect(margin, margin, w - 2 * margin, h - 2 * margin, 2);
    // The distance to the paper with the holes taken out. It holds its own copy of the paper shape
    // and serves both the shadow and the sheet, so their edges match.
    const Distance perforated = [paper](float x, float y) {
        float bite = 1e9f;
        const auto nearest = [](float v, float from, float step) {
            // Snaps a coordinate to the closest hole centre, counted from the margin: holes sit at
            // 8, 22, 36 and so on, and x = 30 goes to 36.
            return from + std::round((v - from) / step) * step;
        };
        const float hx = nearest(x, margin, pitch), hy = nearest(y, margin, pitch);
        // The four lines find the distance to the nearest hole on the lower, upper, left and right
        // edge; only the smallest counts.
        bite = std::min(bite, std::hypot(x - hx, y - margin));
        bite = std::min(bite, std::hypot(x - hx, y - (h - margin)));
        bite = std::min(bite, std::hypot(x - margin, y - hy));
        bite = std::min(bite, std::hypot(x - (w - margin), y - hy));
        // Within 4.5 pixels of a hole centre the second term is positive, which puts the pixel
        // outside even where the paper's own distance is negative.
        return std::max(paper(x, y), hole - bite);
    };
    // Reading the shape 2 pixels to the left and above moves its shadow right and down. It has to
    // be painted before the sheet.
    p.Fill([&](float x, float y) { return perforated(x - 2, y + 2); }, kShadow, 3.0f);
    p.Fill(perforated, kCream);
    // The picture: sky over a green hill, a butterfly in the middle.
    const float ix = margin + 10, iy = margin + 10, iw = w - 2 * (margin + 10), ih = h - 2 * (margin + 10);
    p.Fill(P::RoundRect(ix, iy, iw, ih, 3), kSkyBlue);
    p.Fill([&](float x, float y) { return std::max(P::Circle(w * 0.3f, iy - 60, 95)(x, y), iy - y); },
           kLeafGreen);
    const float cx = w * 0.5f, cy = h * 0.55f;
    // Mirrors the wings around the middle of the stamp; the lower circle is painted first, so the
    // upper one overlaps it.
    for (const float side : {-1.0f, 1.0f}) {
        Shape(p, P::Circle(cx + side * 15, cy + 8, 13), kOrange);
        Shape(p, P::Circle(cx + side * 11, cy - 12, 9), kRose);
        p.Fill(P::Circle(cx + side * 17, cy + 11, 3.5f), kCream);
    }
    // The body comes after the wings and covers the place where the two sides meet. The feelers
    // start at its upper end.
    p.Fill(P::Segment(cx, cy - 20, cx, cy + 18, 3), kInk);
    Line(p, cx, cy + 18, cx - 7, cy + 28);
    Line(p, cx, cy + 18, cx + 7, cy + 28);
    // The frame is painted last, so its line lies over the edge of the sky.
    p.Stroke(P::RoundRect(ix, iy, iw, ih, 3), kLeafGreen, 3);
    return p.ToTexture("Textures/PhotoStamp", false);
}

}  // namespace content
