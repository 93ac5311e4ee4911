// EngineSystems: puts every engine layer into the world's frame, in the order the frame relies on
// (input before everything, the interface before the renderer draws it, sound beside them).
#pragma once

#include <memory>
#include <string>

namespace eng {

class World;
class Platform;
struct LaunchOptions;
class InputSystem;
class ScriptedInputBackend;
class InterfaceSystem;
class Renderer;

struct EngineSystems {
    std::shared_ptr<InputSystem> input;
    std::shared_ptr<ScriptedInputBackend> script;  // the --input script, or one made for code to fill
    std::shared_ptr<InterfaceSystem> interface;
    std::shared_ptr<Renderer> renderer;
};

// Registers input (the window's events and the --input script), audio (silent when headless), the
// interface and the renderer (GL on a window, null otherwise). Physics and animation register
// themselves with the first body or clip. Returns false with a one-line reason when the --input
// script cannot be read; nothing is registered then.
bool InstallEngineSystems(World& world, Platform& platform, const LaunchOptions& options, EngineSystems& out,
                          std::string& error);

}  // namespace eng
