/*
 * Checks how window, mouse, finger and key events become the engine's input, and how the interface
 * follows a resized window. The Events fixture pushes made-up SDL events into the real queue; its
 * Frame lets WindowEvents read them into the input and then steps the world, so an event shows in
 * the Input state after the next Frame. SDL's queue and the window are shared by the tests, so
 * SetUp empties the queue first. The last test also draws, with a renderer of its own, and
 * measures the picture.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "hud/CanvasScaleController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/WindowEvents.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"

using namespace engine;

namespace {

// Keeps settings in memory and counts the flushes, so that a test can see when and how often the
// game saves.
class CountingStore final : public MemorySettingsStore {
public:
    int flushes = 0;
    void Flush() override { ++flushes; }
};

// Events are made up and pushed into SDL's queue, then read the way the game loop reads them.
struct Events : ::testing::Test {
    test::World world;
    CountingStore store;
    std::unique_ptr<WindowEvents> events;

    void SetUp() override {
        ASSERT_TRUE(shots::Window()) << "needs a display (runs under xvfb-run)";
        PlayerPrefs::SetStore(&store);
        events = std::make_unique<WindowEvents>(shots::Window()->window());
        // Throws away what opening the window or an earlier test left in the queue. The pump comes
        // first, to bring in events still waiting with the system, so that they go too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The store is a member of the fixture, so PlayerPrefs must let go of it before it is
    // destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // Positions are window pixels from the upper left, as SDL reports them. Motion and button
    // events are different members of SDL's event union, so each kind has to fill its own. Passing
    // SDL_TOUCH_MOUSEID as which marks the event as one made up from a touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window, 0 to 1 from the upper left, not pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // Pumps before stepping, so that the step already sees this frame's events. The result is
    // false once the window has been asked to close.
    bool Frame() {
        const bool open = events->Pump(world.engine.input());
        world.Step();
        return open;
    }
};

}  // namespace

TEST_F(Events, TheMouseIsTheFingerInDrawablePixelsFromTheLowerLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The engine counts y from the bottom: 20 pixels below the top of a 320-pixel window is 300.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, shots::kWindowHeight - 20));
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The mouse went from x 10 to x 30 at the same height.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 0));
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// A touch script names window pixels as the mouse reports them; its touches land where the
// mouse's would.
TEST_F(Events, AScriptedTouchLandsWhereTheMouseWould) {
    Mouse(SDL_MOUSEBUTTONDOWN, 37, 251);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    const glm::vec2 mouse = Input::GetTouch(0).position;
    Mouse(SDL_MOUSEBUTTONUP, 37, 251);
    Frame();
    // The first frame still reports the touch as ended; it is gone only in the second.
    Frame();
    ASSERT_EQ(Input::touchCount(), 0);

    InputScript script;
    std::string error;
    // Script lines name the frame they act in, so this one is aimed at the very next Frame.
    const int at = Time::frameCount() + 1;
    ASSERT_TRUE(InputScript::Parse(std::to_string(at) + " down 37 251\n", "touches", script, error)) << error;
    ScriptedInputSource source;
    script.ScheduleOn(source, shots::Window()->windowSize(), shots::Window()->drawableSize());
    world.engine.input().AddSource(&source);
    Frame();
    // The source is a local object and must be taken out of the input before it goes away.
    world.engine.input().RemoveSource(&source);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, mouse);
}

TEST_F(Events, MouseEventsMadeUpFromTouchesAreDroppedSoATapCountsOnce) {
    // A tap as SDL reports it on a touch screen: the finger itself and a mouse event made from it,
    // both at the same spot.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 120, 80, SDL_TOUCH_MOUSEID);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // 0.5 * 240 = 120 across, and 0.25 * 320 = 80 from the top, which is 240 from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120, 240));
    // A second finger does nothing while the first is down.
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    // Lifting the second finger must not end the touch that belongs to the first.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120, 240));
    EXPECT_NE(Input::GetTouch(0).phase, TouchPhase::Ended);
    Mouse(SDL_MOUSEBUTTONUP, 120, 80, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Made-up mouse events alone never make a touch.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);
    // No finger is down any more, so a touch here could only come from the mouse event.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Lost focus and minimising are two separate reasons to pause. The settings are flushed when the
// pause begins and not again for the second reason, and play goes on only when both reasons are
// gone.
TEST_F(Events, LosingFocusOrMinimisingPausesSavesAndLetsGoOfTheTouch) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(events->paused());
    EXPECT_EQ(store.flushes, 1);
    // Canceled and not Ended, so that the game can tell an interrupted touch from a lifted finger.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_EQ(store.flushes, 1) << "already paused";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(events->paused()) << "still minimised";
    Window(SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(events->paused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Frame());
}

TEST_F(Events, SpaceIsJumpAndEveryKeyIsAButtonByName) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    // SDL copies an event when it is pushed, so the same object can be changed and used again.
    // Both keys arrive in the same frame.
    key.key.keysym.sym = SDLK_n;
    SDL_PushEvent(&key);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // The space bar answers to two names, its own and Jump; the letter key goes by its capital.
    EXPECT_TRUE(Input::GetButton("Space"));
    EXPECT_TRUE(Input::GetButton("N"));
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

// The window is resized as a player drags its corner; each frame the game reads the drawable size
// into the screen, as the front end does, and the interface is laid out for the new shape: a
// square of the reference width fills a window narrower than 9:16 from side to side, and in a
// wider one keeps to its share of the reference height.
TEST_F(Events, AResizedWindowLaysTheInterfaceOutByItsNewShape) {
    GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    world.engine.AddSystem(&renderer);
    GameObject::Create("camera").AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    GameObject* canvas;
    {
        BuildScope scope;
        canvas = &GameObject::Create("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();  // laid out for 1080 x 1920
        canvas->AddComponent<CanvasScaleController>();
        GameObject& square = GameObject::Create("square");
        square.transform().SetParent(&canvas->transform());
        square.AddComponent<RectTransform>().SetSizeDelta({1080, 1080});
        square.AddComponent<Image>();
    }
    // One turn of the game loop. The drawable size is handed over before the step, so that this
    // very frame is laid out and drawn in the new shape, and the pixels are read before the swap.
    const auto frame = [&] {
        EXPECT_TRUE(events->Pump(world.engine.input()));
        const glm::ivec2 size = shots::Window()->drawableSize();
        renderer.SetDrawableSize(size.x, size.y);
        world.Step();
        shots::Image img;
        renderer.ReadPixels(img.rgba, img.width, img.height);
        shots::Window()->Swap();
        return img;
    };
    // A window system may carry out a resize some time after the call, so this waits for the new
    // size, up to 100 times 10 ms. The result tells whether it arrived. Pumping only gathers
    // events and leaves them queued for the next frame to read.
    const auto resize = [&](int w, int h) {
        SDL_SetWindowSize(shots::Window()->window(), w, h);
        for (int i = 0; i < 100 && shots::Window()->drawableSize() != glm::ivec2(w, h); ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        return shots::Window()->drawableSize() == glm::ivec2(w, h);
    };
    // The square's rows and columns down the middle of the picture.
    const auto squareSize = [](const shots::Image& img) {
        // Only the white square is this bright against the black background, so counting along the
        // middle row and column gives its width and height.
        const auto lit = [](glm::vec3 c) { return c.r > 0.9f; };
        glm::ivec2 n(0);
        for (int x = 0; x < img.width; ++x) n.x += lit(img.At(x, img.height / 2)) ? 1 : 0;
        for (int y = 0; y < img.height; ++y) n.y += lit(img.At(img.width / 2, y)) ? 1 : 0;
        return n;
    };
    const CanvasScaler& scaler = *canvas->GetComponent<CanvasScaler>();
    struct Step {
        int w, h;
        float match;
        glm::ivec2 square;
    };
    // 240 / 320 = 0.75 is wider than 9:16 = 0.5625, so the height decides (match 1): 1080 * 320 /
    // 1920 = 180. 200 / 480 is about 0.42 and narrower, so the width decides (match 0): 1080 * 200
    // / 1080 = 200. The last step shows that the layout also finds its way back, and returns the
    // shared window to its usual size.
    const Step steps[] = {
        {shots::kWindowWidth, shots::kWindowHeight, 1.f, {180, 180}},  // 320 / 1920 of 1080
        {200, 480, 0.f, {200, 200}},                                   // the width, wall to wall
        {shots::kWindowWidth, shots::kWindowHeight, 1.f, {180, 180}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ASSERT_TRUE(resize(s.w, s.h)) << "the window stayed " << shots::Window()->drawableSize().x << "x"
                                      << shots::Window()->drawableSize().y;
        const shots::Image img = frame();
        ASSERT_EQ(img.width, s.w);
        ASSERT_EQ(img.height, s.h);
        EXPECT_EQ(scaler.matchWidthOrHeight, s.match);
        const glm::ivec2 square = squareSize(img);
        // Two pixels of slack leave room for rounding at the edges of the square.
        EXPECT_NEAR(square.x, s.square.x, 2);
        EXPECT_NEAR(square.y, s.square.y, 2);
    }
    EXPECT_FALSE(events->paused()) << "resizing is not leaving the game";
    // The renderer is local to this test and is destroyed before the world, so the engine has to
    // let go of it here.
    world.engine.RemoveSystem(&renderer);
}
