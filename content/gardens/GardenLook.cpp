// Each garden's light, after the art direction: late-morning sun, golden hour, moonlight.
#include "content/gardens/GardenLook.h"

namespace content {

using eng::Color;
using eng::Vector3;

GardenLook LookOf(Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            return {Color(0.56f, 0.76f, 0.95f, 1), Color(0.66f, 0.80f, 0.95f, 1), 0.0016f,
                    Color(0.46f, 0.50f, 0.56f, 1), Color(1.0f, 0.96f, 0.88f, 1),  0.9f,
                    Vector3(55, -35, 0),           Vector3(-190, 150, -250),      Vector3(40, 110, 60)};
        case Garden::GoldenPond:
            return {Color(1.0f, 0.78f, 0.62f, 1),
                    Color(0.98f, 0.74f, 0.58f, 1),
                    0.0019f,
                    Color(0.50f, 0.40f, 0.38f, 1),
                    Color(1.0f, 0.70f, 0.40f, 1),
                    1.0f,
                    Vector3(14, 60, 0),
                    Vector3(-230, 110, -230),
                    Vector3(-20, 52, 10)};
        case Garden::JardinDeNuit:
            return {Color(0.06f, 0.06f, 0.16f, 1), Color(0.14f, 0.08f, 0.22f, 1), 0.0032f,
                    Color(0.16f, 0.16f, 0.30f, 1), Color(0.55f, 0.62f, 0.95f, 1), 0.45f,
                    Vector3(40, 150, 0),           Vector3(-110, 100, -190),      Vector3(10, 62, 10)};
    }
    return LookOf(Garden::OldSycamore);
}

}  // namespace content
