// SDL events to InputEvents, with events built by hand (no window or SDL start-up needed).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/SdlInputBackend.h"

namespace eng {
namespace {

// Feeds hand-built SDL events to an SdlInputBackend and checks the InputEvents it gives back. The
// helpers fill in just the fields a key, button or finger event needs and leave the rest zero.
// HandleEvent translates an event and queues it, or drops it if it has no counterpart, and Collect
// hands the queue over once. The backend also remembers which fingers are down, so the order of
// the finger events matters.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInputBackend, TranslatesKeysButtonsTextAndFingers) {
    SdlInputBackend backend;
    // SDL gives finger positions as fractions of the window, so the size must be known to get
    // pixels: 0.25 * 800 = 200 and 0.5 * 600 = 300.
    backend.SetWindowSize(800, 600);
    backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_w));
    backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1));  // auto-repeat
    backend.HandleEvent(Key(SDL_KEYUP, SDLK_LSHIFT));
    backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_CAPSLOCK));  // no KeyCode: dropped
    backend.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
    backend.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 10, 20));  // not one of ours: dropped
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9");
    backend.HandleEvent(text);
    backend.HandleEvent(Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f));  // went down before we listened: dropped
    backend.HandleEvent(Finger(SDL_FINGERDOWN, 1234, 0.25f, 0.5f));
    backend.HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // Lifts the first finger while the second stays down, so number 0 becomes free and 1 stays
    // taken.
    backend.HandleEvent(Finger(SDL_FINGERUP, 1234, 0.25f, 0.5f));

    std::vector<InputEvent> out;
    backend.Collect(0, out);
    // Eleven events went in and three were dropped: caps lock, the extra mouse button and the
    // motion of an unknown finger.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(out[0].key, KeyCode::W);
    EXPECT_EQ(out[1].type, InputEvent::Type::KeyRepeat);
    EXPECT_EQ(out[1].key, KeyCode::Backspace);
    EXPECT_EQ(out[2].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(out[2].key, KeyCode::LeftShift);
    EXPECT_EQ(out[3].type, InputEvent::Type::MouseDown);
    // SDL numbers the right button 3; here it is 1, as in Input::GetMouseButton.
    EXPECT_EQ(out[3].index, 1);
    EXPECT_EQ(out[3].position, Vector2(10, 20));
    EXPECT_EQ(out[4].type, InputEvent::Type::Text);
    EXPECT_EQ(out[4].text, "\xC3\xA9");
    // Fingers get small ids, scaled to the window.
    EXPECT_EQ(out[5].type, InputEvent::Type::TouchDown);
    EXPECT_EQ(out[5].index, 0);
    EXPECT_EQ(out[5].position, Vector2(200, 300));
    EXPECT_EQ(out[6].index, 1);
    EXPECT_EQ(out[7].type, InputEvent::Type::TouchUp);
    EXPECT_EQ(out[7].index, 0);

    out.clear();
    backend.Collect(0, out);
    EXPECT_TRUE(out.empty());  // collected once
    backend.HandleEvent(Finger(SDL_FINGERDOWN, 555, 0, 0));
    backend.Collect(0, out);
    ASSERT_EQ(out.size(), 1u);
    // Finger 77 still holds 1, so a plain counter would have given 2 here.
    EXPECT_EQ(out[0].index, 0);  // the freed number is used again
}

}  // namespace
}  // namespace eng
