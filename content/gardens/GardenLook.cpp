// Each garden's light, after the art direction: late-morning sun, golden hour, moonlight.
#include "content/gardens/GardenLook.h"

namespace content {

using eng::Color;
using eng::Vector3;

// Each case fills every field of GardenLook. There is no default case, so a value outside the enum
// returns the value-initialised look, with fog density and sun intensity at 0. A new garden needs
// its own case here.
GardenLook LookOf(Garden garden) {
    GardenLook look{};
    switch (garden) {
        case Garden::OldSycamore:
            look.sky = Color(0.56f, 0.76f, 0.95f, 1);
            look.fogColor = Color(0.66f, 0.80f, 0.95f, 1);
            look.fogDensity = 0.0016f;
            look.ambient = Color(0.46f, 0.50f, 0.56f, 1);
            look.sunColor = Color(1.0f, 0.96f, 0.88f, 1);
            look.sunIntensity = 0.9f;
            look.sunEuler = Vector3(55, -35, 0);
            look.cameraPosition = Vector3(-190, 150, -250);
            // Aims 110 units up at x 40, z 60, where the great tree stands.
            look.cameraTarget = Vector3(40, 110, 60);
            break;
        case Garden::GoldenPond:
            // BuildGoldenPond also passes this colour to the water material, so changing it
            // changes the pond as well as the sky.
            look.sky = Color(1.0f, 0.78f, 0.62f, 1);
            look.fogColor = Color(0.98f, 0.74f, 0.58f, 1);
            look.fogDensity = 0.0019f;
            look.ambient = Color(0.50f, 0.40f, 0.38f, 1);
            look.sunColor = Color(1.0f, 0.70f, 0.40f, 1);
            look.sunIntensity = 1.0f;
            look.sunEuler = Vector3(14, 60, 0);  // low in the west-south-west
            look.cameraPosition = Vector3(-215, 150, -190);
            // Over the middle of the pond, the same x -20, z 10 round which the lily pads are
            // scattered.
            look.cameraTarget = Vector3(-20, 50, 10);
            break;
        case Garden::JardinDeNuit:
            look.sky = Color(0.06f, 0.06f, 0.16f, 1);
            look.fogColor = Color(0.14f, 0.08f, 0.22f, 1);
            // The thickest fog of the three, twice the density of Old Sycamore's 0.0016.
            look.fogDensity = 0.0032f;
            look.ambient = Color(0.20f, 0.21f, 0.36f, 1);
            look.sunColor = Color(0.62f, 0.70f, 1.0f, 1);  // the moon: bright enough to read the ground by
            look.sunIntensity = 0.6f;
            look.sunEuler = Vector3(40, 150, 0);
            look.cameraPosition = Vector3(-50, 150, -190);
            look.cameraTarget = Vector3(10, 50, 30);
            break;
    }
    return look;
}

}  // namespace content
