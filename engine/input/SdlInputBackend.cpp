// SDL events to InputEvents: keys, text, mouse, wheel, touches and game controllers.
#include "engine/input/SdlInputBackend.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Translates SDL events into InputEvents and holds them until they are collected. HandleEvent maps
// one event through the small lookup functions, drops what has no mapping and appends the rest to
// queue_; Collect then moves the queue out in arrival order. Finger numbers and open controllers
// sit in maps kept current by the down/up and added/removed events, so events must come in the
// order SDL sends them. Window size events queue nothing; they change the scale used for later
// touch positions.
KeyCode FromSdlKey(SDL_Keycode k) {
    // Needs KeyCode's letters to be consecutive, as SDL's are: SDLK_c is SDLK_a + 2 and becomes A
    // + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    // SDL numbers F1 to F12 in one run; F13 and above lie elsewhere and end up as None.
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back button
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Standard controller layout to JoystickButton numbers (see KeyCode.h).
KeyCode FromControllerButton(Uint8 button) {
    if (button >= kJoystickButtonCount) return KeyCode::None;
    return JoystickButton(button);
}

Vector2 MousePoint(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// SDL's order is left, middle, right, while ours is left, right, middle, so subtracting 1 would
// not do. Extra buttons give -1, which HandleEvent drops.
int FromSdlMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Removed controllers have already left the map, so no handle is closed twice. This must run
// before SDL shuts down its controller subsystem, which frees the handles itself.
SdlInputBackend::~SdlInputBackend() {
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
}

void SdlInputBackend::SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// Only a finger-down passes allocate = true. Motion or up from an unknown finger returns -1
// instead of starting a touch halfway.
int SdlInputBackend::FingerIndex(std::int64_t sdlFinger, bool allocate) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;  // the smallest free number, like a phone numbers fingers
    // Tries 0, 1, 2... against the numbers in use. With 0 and 2 taken, id 1 is free and the break
    // leaves before ++id can change it.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [sdl, ours] : fingers_)
            taken = taken || ours == id;
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInputBackend::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Input: game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // deviceIndex is only a position in SDL's current device list and shifts as devices come and
    // go. The instance id stays the same while the device is connected, so it is the map key.
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // CloseController closes a handle once, so a second reference kept here would never be
    // released.
    if (controllers_.count(instance)) {
        SDL_GameControllerClose(controller);  // already open; SDL counts references
        return;
    }
    controllers_[instance] = controller;
    // SDL may return null for the name, and building a std::string from null is undefined.
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Input: game controller ") + (name ? name : "(unnamed)"));
}

void SdlInputBackend::CloseController(int instanceId) {
    auto it = controllers_.find(instanceId);
    // Also covers a device that could not be opened and so was never stored.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
}

void SdlInputBackend::HandleEvent(const SDL_Event& ev) {
    InputEvent e;
    // A case that breaks out gets its event queued at the end; a case that returns queues nothing.
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The keysym follows the user's keyboard layout, not the physical position of the key.
            e.key = FromSdlKey(ev.key.keysym.sym);
            if (e.key == KeyCode::None) return;
            if (ev.type == SDL_KEYUP)
                e.type = InputEvent::Type::KeyUp;
            else
                e.type = ev.key.repeat ? InputEvent::Type::KeyRepeat : InputEvent::Type::KeyDown;
            break;
        case SDL_TEXTINPUT:
            e.type = InputEvent::Type::Text;
            // SDL delivers UTF-8, and one event can carry several characters.
            e.text = ev.text.text;
            break;
        case SDL_MOUSEMOTION:
            e.type = InputEvent::Type::MouseMove;
            // SDL window coordinates, with y growing downward; nothing is flipped here.
            e.position = MousePoint(ev.motion.x, ev.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.index = FromSdlMouseButton(ev.button.button);
            if (e.index < 0) return;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            e.position = MousePoint(ev.button.x, ev.button.y);
            break;
        case SDL_MOUSEWHEEL:
            e.type = InputEvent::Type::MouseWheel;
            // With flipped scrolling SDL reports the opposite sign, so negating it gives the same
            // direction on every setup.
            e.value =
                static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = ev.type == SDL_FINGERDOWN;
            e.index = FingerIndex(static_cast<std::int64_t>(ev.tfinger.fingerId), down);
            if (e.index < 0) return;  // a finger that went down before we listened
            e.type =
                down ? InputEvent::Type::TouchDown
                     : (ev.type == SDL_FINGERUP ? InputEvent::Type::TouchUp : InputEvent::Type::TouchMove);
            // SDL gives 0..1 across the window: x = 0.25 at width 1280 becomes 320.
            e.position = {ev.tfinger.x * static_cast<float>(width_),
                          ev.tfinger.y * static_cast<float>(height_)};
            // Frees the number only after FingerIndex has looked it up above, so the TouchUp still
            // carries it and the next finger can reuse it.
            if (ev.type == SDL_FINGERUP) fingers_.erase(static_cast<std::int64_t>(ev.tfinger.fingerId));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In the added event, which is a device index; in the removed event it is an instance
            // id. The two must not be swapped.
            OpenController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.key = FromControllerButton(ev.cbutton.button);
            if (e.key == KeyCode::None) return;
            e.type =
                ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Scales the signed 16-bit value to about -1..1, so 16384 gives about 0.5. No dead
            // zone is applied here.
            const float v = static_cast<float>(ev.caxis.value) / 32767.0f;
            e.type = InputEvent::Type::ControllerAxis;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                e.index = InputEvent::kLeftStickX;
                e.value = v;
            } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                e.index = InputEvent::kLeftStickY;
                e.value = -v;  // SDL's stick y grows downward
            } else {
                // The right stick and the triggers produce no event.
                return;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED also arrives when the program itself resizes the window, which
            // SDL_WINDOWEVENT_RESIZED does not.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SetWindowSize(ev.window.data1, ev.window.data2);
            return;
        default:
            return;
    }
    queue_.push_back(std::move(e));
}

// Appends to out without clearing it, so events already there are kept.
void SdlInputBackend::Collect(double /*gameTime*/, std::vector<InputEvent>& out) {
    for (InputEvent& e : queue_)
        out.push_back(std::move(e));
    // The moved-from events must go, or the next call would deliver them again.
    queue_.clear();
}

}  // namespace eng
